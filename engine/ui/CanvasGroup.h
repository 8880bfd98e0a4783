#pragma once
// Groups a UI subtree under one alpha and one input switch. Alphas multiply
// down the tree (a group at 0.5 under a group at 0.5 draws at 0.25); a group
// that does not block raycasts hides its subtree from pointer events.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
    PARCEL_TYPE(CanvasGroup, ::engine::Component)
public:
    // Selectable elements read this; pointer events are not filtered by it.
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Describe(reflect::Fields<CanvasGroup>& f);

    // Kept within 0..1.
    float alpha() const { return alpha_; }
    void set_alpha(float alpha);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
