/*
 * Steps a wrapping cursor through the effect's instances; with three, successive calls give
 * indexes 1, 2, 0.
 */
#include "Framework/Managers/Effect/EffectHolder.h"

namespace Framework::Managers::Effect {

EffectBase* EffectHolder::next() {
    if (instances.empty()) return nullptr;
    index += 1;
    if (index >= static_cast<int>(instances.size())) index = 0;
    return instances[static_cast<std::size_t>(index)].get();
}

}  // namespace Framework::Managers::Effect
