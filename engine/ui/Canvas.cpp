/*
 * Finds the outermost canvas and its pixel scale by walking up the transform parents, and ties a
 * canvas's enabled period to its registration with the UI system. Its update step drives pointer
 * events.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Describe(reflect::Fields<Canvas>& f) {
    f("sortingOrder", &Canvas::sortingOrder)("scaleFactor", &Canvas::scaleFactor);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

// Only the root's settings count: a nested canvas's own scaler and scaleFactor are ignored here.
float Canvas::pixelScale() const {
    const Canvas* root = rootCanvas();
    if (const auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) return scaler->scaleFactor();
    return root->scaleFactor;
}

void Canvas::OnEnable() {
    ui_detail::UISystem::EnsureOverlayProducer();
    ui_detail::UISystem::Get().Add(*this);
}

void Canvas::OnDisable() {
    // Looks the system up without requiring it, so a world that has none is left alone.
    if (auto* ui = World::Get().FindExtension<ui_detail::UISystem>()) ui->Remove(*this);
}

void Canvas::OnUpdate() { EventSystem::current().Process(); }

PARCEL_REGISTER_TYPE(Canvas)

}  // namespace engine
