#pragma once
// A scene object: a name, a tag, an active flag, a transform and components.
// Scene objects are owned by the world (or, for templates, by the asset
// store); code holds them through Refs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;

class GameObject final : public Object {
    PARCEL_TYPE(GameObject, ::engine::reflect::Reflected)
public:
    GameObject();
    explicit GameObject(std::string name);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }

    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and every change of parent, so that the
    // many per-frame checks never walk the parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Templates are kept by the asset store: never updated, never found.
    bool isTemplate() const { return isTemplate_; }
    // Handle of the scene the object belongs to (see SceneManager).
    int sceneHandle() const { return sceneHandle_; }

    // On a root object: changes whenever the structure of its tree changes
    // (an object joins or leaves it or is activated or deactivated, a
    // component is added, removed, enabled or disabled), and never repeats,
    // so that a cache of what a tree holds knows when to look again.
    std::uint64_t structureStamp() const { return structureStamp_; }
    // The tree this object is in has changed.
    void MarkStructureChanged();

    template <class T>
    T* AddComponent() {
        auto component = std::make_unique<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // By the components' reflected types where T has one of its own (see
    // reflect::As): lookups run every frame.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = reflect::As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = reflect::As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    Component* Attach(std::unique_ptr<Component> component);
    void ForEachInSubtree(const std::function<void(GameObject&)>& visit);
    // Works activeInHierarchy out again from the parent's value, down the
    // subtree; `all` goes on below objects whose value did not change (after
    // a hierarchy was built by hand, whose values cannot be trusted yet).
    void RefreshActiveInHierarchy(bool all = false);

    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every parent
    bool isTemplate_ = false;
    bool inWorld_ = false;
    int sceneHandle_ = -1;
    std::uint64_t structureStamp_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Transform.h"
