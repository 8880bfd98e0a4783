#pragma once
// The world: every live scene object, the lifecycle of their components and
// the frame loop's phases. One world per process; tests reset it.
//
// The frame loop that steps them (its order, and what Destroy means within
// a frame) lives in engine/loop/FrameLoop.h, above the modules it steps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// A backend that plugs into one phase of the frame loop (physics, input,
// render, GUI drawing, audio). Engine modules register themselves.
class FramePhaseHooks {
public:
    std::function<void(float fixedDelta)> physicsStep;  // simulate and deliver contacts
    // Work of the platform's UI thread, where a test has it run on the main
    // thread at this fixed phase (just before input) instead of on a thread.
    std::function<void()> uiThread;
    std::function<void()> input;
    std::function<void(float scaledDelta, float unscaledDelta)> tweens;  // after the tweening library's update
    std::function<void()> render;
    std::function<void(float unscaledDelta)> audio;  // after render: the mix advances
    std::function<void()> beginGui;
    std::function<void()> endGui;
    std::function<void()> sceneLoads;  // after destruction: pending scene loads take effect
};

// State that an engine module keeps per world (the physics world, the
// tweens, the pointer, the screen, the player store, ...): made on first use,
// destroyed with the world after its objects, the last made first. What a
// module keeps here is what a test or a shutdown would otherwise have to
// reset by hand: FrameLoop::Reset, which clears the world, resets it all.
// Only the main thread reaches the world.
class WorldExtension {
public:
    virtual ~WorldExtension() = default;
    // Components are leaving the world (destroyed, or the world shuts down):
    // whatever the extension keeps on their behalf stops. Called before they
    // are deleted.
    virtual void ForgetComponents(const std::function<bool(const Component&)>& leaving) { (void)leaving; }
    // The world shuts down: every object has had its destruction moments and
    // is about to be deleted; drop what is kept for them now.
    virtual void OnShutdown() {}
};

namespace detail {
std::size_t NextExtensionSlot();
// The slot of an extension type in every world, the same for the whole process.
template <class T>
std::size_t ExtensionSlot() {
    static const std::size_t slot = NextExtensionSlot();
    return slot;
}
}  // namespace detail

class World {
public:
    static World& Get();
    // Destroys every object and extension and starts time from nothing.
    // Tests and shutdown call it through FrameLoop::Reset.
    static void Clear();
    // Counts the worlds made so far: what was subscribed or posted under an
    // earlier one belongs to a world that is gone.
    static std::uint64_t generation();

    ~World();

    // Scene objects.
    GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Copies an object and its subtree (a template or a live object). The copy
    // lies at the scene root (or under parent, keeping its local values),
    // references that pointed into the original point into the copy, and its
    // components run OnCreate during the copy when it is active.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Destroys at the end of the frame; children go with their parent.
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject& object);

    // Live components of a type in loaded scenes, in creation order; those
    // destroyed during the frame are found until their destruction phase.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // Root objects of loaded scenes, in order.
    std::vector<GameObject*> RootObjects() const;
    GameObject* Find(const std::string& name) const;  // an active object by name

    // Takes objects built outside the world (a scene read from its file, in
    // file order) into the given scene, then runs OnCreate/OnEnable of each
    // active root's subtree in order, once every object exists.
    void Adopt(std::vector<std::unique_ptr<GameObject>> objects, int sceneHandle);

    // Objects made outside any scene: templates owned by the asset store.
    static std::unique_ptr<GameObject> CreateDetached(const std::string& name);
    // Copies an object and its subtree into detached objects, in pre-order
    // (root first): the same objects, components and field values, with
    // references into the original pointing into the copy. A component whose
    // class declares no reflected type of its own would be copied as its
    // base, so it is left out and named in uncopyable (its type, its object).
    struct Uncopyable {
        std::string type;
        std::string object;
    };
    static std::vector<std::unique_ptr<GameObject>> CopyDetached(const GameObject& original,
                                                                 std::vector<Uncopyable>& uncopyable);
    static void MarkTemplate(GameObject& root);

    // The lifecycle's share of each frame phase, for the frame loop
    // (FrameLoop.h), which calls them in its order.
    FramePhaseHooks& hooks() { return hooks_; }
    void DestroyPending();      // what Destroy was asked for so far
    void RunFixedSteps();       // the physics steps time requires: OnFixedUpdate, then physicsStep
    void SendStart();           // OnStart of components that have not started
    void SendUpdate();          // OnUpdate
    void RunDestruction();      // what was destroyed during the frame, then scene loads
    void SendGui();             // OnGui
    void EndFrame();            // drops the list entries of destroyed components

    // Application moments, delivered to every live component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Scene bookkeeping (SceneManager uses these).
    int activeSceneHandle() const { return activeScene_; }
    void set_activeSceneHandle(int handle) { activeScene_ = handle; }
    static constexpr int kPersistentScene = 0;
    void DestroySceneObjects(int sceneHandle);
    void QueueEndOfDestruction(std::function<void()> work) { afterDestruction_.push_back(std::move(work)); }

    // Called by Transform and GameObject.
    void OnParentChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnComponentAdded(Component& component);
    void OnEnabledChanged(Component& component);
    int RootIndexOf(const GameObject& object) const;

    // Physics backends deliver contacts through these.
    void DeliverCollision(GameObject& object, const Collision& collision);
    void DeliverTrigger(GameObject& object, Collider& other);
    void DeliverCollision2D(GameObject& object, const Collision2D& collision);

    std::size_t objectCount() const { return objects_.size(); }

    template <class T>
    T& Extension() {
        const std::size_t slot = detail::ExtensionSlot<T>();
        if (slot < slots_.size() && slots_[slot]) return static_cast<T&>(*slots_[slot]);
        auto made = std::make_unique<T>();  // may make other extensions first
        T& extension = *made;
        if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
        slots_[slot] = made.get();
        extensions_.push_back({slot, std::move(made)});
        return extension;
    }
    template <class T>
    T* FindExtension() const {
        const std::size_t slot = detail::ExtensionSlot<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
    }

private:
    World();
    void Shutdown();
    void Enroll(std::unique_ptr<GameObject> object, int sceneHandle);
    void Register(std::unique_ptr<GameObject> object, Transform* parent);
    void Wake(Component& component);         // OnCreate once, then OnEnable
    void SendEnable(Component& component);   // when enabled, active and not yet told
    void SendDisable(Component& component);  // when told it was enabled
    template <class F>
    void SendApplicationMoment(const char* moment, F&& call);
    template <class F>
    void SendContactMoment(GameObject& object, const char* moment, F&& call);
    void Activate(GameObject& root);   // OnCreate/OnEnable down a subtree that became active
    void Deactivate(GameObject& root); // OnDisable down a subtree that became inactive
    void MarkDestroyed(GameObject& object, bool inherited);
    void DestroyNow(const std::vector<GameObject*>& objects);  // with their subtrees, as one batch
    void DestroyComponentNow(Component& component);
    void SendDestroy(GameObject& object, std::unordered_set<const GameObject*>& told);
    template <class F>
    void ForEachComponent(F&& f);  // over a snapshot of live, in-world components
    // The per-frame moments, each with its list of started components.
    enum Moment { kFixedUpdate, kUpdate, kGui, kMomentCount };
    void SendMoment(Moment moment);
    static bool Skipped(const Component& component);
    void Track(Component& component);  // it entered the world
    void EnterMoments(Component& component);  // it has started
    void ForgetListed(const std::function<bool(const Component*)>& leaving);  // null the entries
    void CompactComponents();
    void ForgetComponents(const std::function<bool(const Component&)>& leaving);

    std::vector<std::unique_ptr<GameObject>> objects_;  // roots and children, creation order
    std::vector<Component*> components_;                // creation order; null once destroyed
    // What the per-frame passes visit, so that a frame costs nothing for a
    // component that takes no part in it: the components not started yet,
    // and per moment the started ones whose class overrides it (until its
    // first call shows otherwise). Each is in creation order, as components_
    // is, and null once destroyed.
    std::vector<Component*> pendingStart_;
    std::array<std::vector<Component*>, kMomentCount> moments_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<std::function<void()>> afterDestruction_;
    struct MadeExtension {
        std::size_t slot;
        std::unique_ptr<WorldExtension> extension;
    };
    std::vector<MadeExtension> extensions_;  // in the order they were made
    std::vector<WorldExtension*> slots_;     // by slot; null where none was made
    FramePhaseHooks hooks_;
    float fixedAccumulator_ = 0.0f;
    int activeScene_ = 1;
    bool componentsDirty_ = false;
};

// Short forms used all over the game code.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Get().Instantiate(original, parent);
}
inline void Destroy(Object* object) { World::Get().Destroy(object); }
inline void DestroyImmediate(Object* object) { World::Get().DestroyImmediate(object); }
inline void DontDestroyOnLoad(GameObject& object) { World::Get().DontDestroyOnLoad(object); }
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Get().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (!c || !c->gameObject_->inWorld_) continue;
        if (!includeInactive && !c->gameObject_->activeInHierarchy()) continue;
        if (auto* t = reflect::As<T>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (!c || !c->gameObject_->inWorld_) continue;
        if (!includeInactive && !c->gameObject_->activeInHierarchy()) continue;
        if (auto* t = reflect::As<T>(c)) return t;
    }
    return nullptr;
}

}  // namespace engine
