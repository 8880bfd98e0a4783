/*
 * Keeps a scene object's components, its cached active state and its tree's structure stamp in
 * step. A change updates the object first, then stamps the root, and tells the world last, and
 * only if the object has joined it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {
namespace {
// One counter serves all objects, so two trees never share a stamp either; the first is 1.
std::uint64_t NextStructureStamp() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

GameObject::GameObject() : GameObject("GameObject") {}

GameObject::GameObject(std::string name) : structureStamp_(NextStructureStamp()) {
    name_ = std::move(name);
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components die before the object; their handles read absent from here on.
    while (!components_.empty()) components_.pop_back();
}

// Reads the parent's cached value, not the whole chain, so that value must be right first; the
// recursion therefore runs from the top down.
void GameObject::RefreshActiveInHierarchy(bool all) {
    const Transform* parent = transform_->parent();
    const bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (active == activeInHierarchy_ && !all) return;  // the subtree below already agrees
    activeInHierarchy_ = active;
    for (Transform* child : transform_->children_) child->gameObject().RefreshActiveInHierarchy(all);
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Taken before the refresh so the world can compare: under an inactive parent it is false and
    // stays false after the switch.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    MarkStructureChanged();
    if (inWorld_) World::Get().OnActiveChanged(*this, wasActive);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    MarkStructureChanged();
    if (inWorld_) World::Get().OnComponentAdded(*raw);
    return raw;
}

// Only the root's stamp moves; the stamp of an object below it does not show the change.
void GameObject::MarkStructureChanged() { transform_->root()->gameObject().structureStamp_ = NextStructureStamp(); }

void GameObject::ForEachInSubtree(const std::function<void(GameObject&)>& visit) {
    visit(*this);
    for (int i = 0; i < transform_->childCount(); ++i) transform_->GetChild(i)->gameObject().ForEachInSubtree(visit);
}

PARCEL_REGISTER_TYPE(GameObject)

}  // namespace engine
