/*
 * Blocks and unblocks input by switching the component's own object, with a flag that both
 * requests set and creation reads.
 */
#include "Framework/UI/BlockerUI.h"

#include "engine/core/GameObject.h"

namespace Framework::UI {

void BlockerUI::OnCreate() {
    if (!requested_) gameObject().SetActive(false);
}

void BlockerUI::Block() {
    requested_ = true;
    gameObject().SetActive(true);
}

void BlockerUI::Unblock() {
    requested_ = true;
    gameObject().SetActive(false);
}

PARCEL_REGISTER_TYPE(BlockerUI)

}  // namespace Framework::UI
