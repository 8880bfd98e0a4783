#pragma once
// A behaviour attached to a scene object. The frame loop calls its lifecycle
// moments in a fixed order (see engine/loop/FrameLoop.h); a component
// overrides the ones it needs. Components are owned by their object.

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
struct Collision;
struct Collision2D;
class Collider;

class Component : public Object {
    PARCEL_ABSTRACT_TYPE(Component, ::engine::reflect::Reflected)
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Only behaviours can be switched off; a disabled component gets no
    // per-frame, physics or GUI moments.
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

protected:
    friend class World;
    friend class GameObject;

    // Lifecycle moments.
    virtual void OnCreate() {}        // when its object is first active (during a copy of an active template)
    virtual void OnEnable() {}        // each time it becomes enabled and active in the hierarchy
    virtual void OnDisable() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Not a lifecycle moment: the component's object has joined the world (a
    // loaded scene, a copy, a new object), once, before any moment of its
    // own. Templates never join, so a module that keeps a registry of live
    // components adds them here.
    virtual void OnJoinWorld() {}

private:
    // The per-frame moments. Their bodies here do nothing but tell the world
    // that this component's class does not override them, so the frame's
    // passes stop visiting it for them. They are private so that only the
    // world calls them: an override never calls them, and so never gives a
    // false report.
    virtual void OnStart() {}         // once, before its first per-frame step
    virtual void OnUpdate() { idle_ |= kIdleUpdate; }            // each frame
    virtual void OnFixedUpdate() { idle_ |= kIdleFixedUpdate; }  // each physics step (0.02 s)
    virtual void OnGui() { idle_ |= kIdleGui; }                  // each GUI pass

    static constexpr unsigned char kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleGui = 4;

    GameObject* gameObject_ = nullptr;
    std::uint64_t order_ = 0;  // when it entered the world: the passes' order
    unsigned char idle_ = 0;   // the per-frame moments its class leaves alone (kIdle...)
    bool enabled_ = true;
    bool created_ = false;    // OnCreate has run
    bool started_ = false;    // OnStart has run
    bool enableSent_ = false; // OnEnable delivered and not yet matched by OnDisable
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Inline: the frame loop asks it of every component several times a frame.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

}  // namespace engine

namespace engine::reflect {
template <class T>
Object* PickReferenced(GameObject* object) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return object;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        return object->GetComponent<T>();
    } else {
        return nullptr;
    }
}
}  // namespace engine::reflect
