#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::unique_ptr<World>& Instance() {
    static std::unique_ptr<World> world;
    return world;
}

void PreOrder(const GameObject& root, std::vector<const GameObject*>& out) {
    out.push_back(&root);
    for (int i = 0; i < root.transform().childCount(); ++i) PreOrder(root.transform().GetChild(i)->gameObject(), out);
}

class CopyMap final : public reflect::CopyContext {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

// Runs one lifecycle moment of a component. A failure in one component's
// moment is logged and ends only that call, as the rest of the frame must
// go on; a broken asset file is not recoverable here and goes up.
template <class F>
void Guarded(Component& component, const char* moment, F&& call) {
    try {
        call();
    } catch (const reflect::ReadError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("[World] ") + component.GetType().name() + "." + moment + " on '" +
                   component.gameObject().name() + "' failed: " + e.what());
    }
}
}  // namespace

World::World() {
    objects_.reserve(1024);
    components_.reserve(4096);
}

World::~World() { Shutdown(); }

// Runs while the world is still the current one, so components and modules
// torn down here may still reach it.
void World::Shutdown() {
    // Components see their destruction moment, so they can leave what they subscribed to.
    DestroyNow(RootObjects());
    // By index: an extension may make another one while it is told.
    for (std::size_t i = 0; i < extensions_.size(); ++i) extensions_[i].extension->OnShutdown();
    // Children first, so no object outlives the parent pointer it holds.
    while (!objects_.empty()) objects_.pop_back();
    components_.clear();
    pendingStart_.clear();
    for (auto& list : moments_) list.clear();
    // The last made first: an extension may still use those made before it.
    while (!extensions_.empty()) {
        MadeExtension last = std::move(extensions_.back());
        extensions_.pop_back();
        slots_[last.slot] = nullptr;
        last.extension.reset();
    }
}

World& World::Get() {
    auto& world = Instance();
    if (!world) world.reset(new World());
    return *world;
}

namespace {
// Read from any thread (a toast posted from a UI thread carries it), changed on the main thread.
std::atomic<std::uint64_t>& Generation() {
    static std::atomic<std::uint64_t> generation{1};
    return generation;
}
}  // namespace

std::size_t detail::NextExtensionSlot() {
    static std::size_t next = 0;
    return next++;
}

std::uint64_t World::generation() { return Generation().load(std::memory_order_relaxed); }
std::uint64_t detail::CurrentWorldGeneration() { return World::generation(); }

void World::Clear() {
    if (World* world = Instance().get()) world->Shutdown();
    Instance().reset();
    Generation().fetch_add(1, std::memory_order_relaxed);
    Time::Reset();
}

GameObject* World::CreateGameObject(const std::string& name, Transform* parent) {
    auto object = std::make_unique<GameObject>(name);
    GameObject* raw = object.get();
    Register(std::move(object), parent);
    if (raw->activeInHierarchy()) Activate(*raw);
    return raw;
}

std::unique_ptr<GameObject> World::CreateDetached(const std::string& name) {
    auto object = std::make_unique<GameObject>(name);
    object->isTemplate_ = true;
    return object;
}

void World::MarkTemplate(GameObject& root) {
    root.ForEachInSubtree([](GameObject& o) { o.isTemplate_ = true; });
}

void World::Enroll(std::unique_ptr<GameObject> object, int sceneHandle) {
    GameObject& go = *object;
    go.inWorld_ = true;
    go.isTemplate_ = false;
    go.sceneHandle_ = sceneHandle;
    for (auto& c : go.components_) Track(*c);
    objects_.push_back(std::move(object));
}

void World::Adopt(std::vector<std::unique_ptr<GameObject>> objects, int sceneHandle) {
    std::vector<Ref<GameObject>> roots;
    for (auto& object : objects) {
        if (!object->transform_->parent_) roots.emplace_back(object.get());
        Enroll(std::move(object), sceneHandle);
    }
    for (auto& root : roots)
        if (root) Activate(*root);
}

void World::Register(std::unique_ptr<GameObject> object, Transform* parent) {
    if (parent) {
        object->transform_->parent_ = parent;
        parent->children_.push_back(object->transform_);
        object->transform_->AfterParentChange(false);
    }
    Enroll(std::move(object), parent ? parent->gameObject().sceneHandle_ : activeScene_);
}

std::vector<std::unique_ptr<GameObject>> World::CopyDetached(const GameObject& original,
                                                             std::vector<Uncopyable>& uncopyable) {
    std::vector<const GameObject*> sources;
    PreOrder(original, sources);

    CopyMap map;
    std::vector<std::unique_ptr<GameObject>> copies;
    copies.reserve(sources.size());
    std::vector<std::pair<const Component*, Component*>> componentPairs;
    for (const GameObject* source : sources) {
        std::unique_ptr<GameObject> copy = CreateDetached(source->name());
        copy->tag_ = source->tag_;
        copy->activeSelf_ = source->activeSelf_;
        map.map[source] = copy.get();
        map.map[source->transform_] = copy->transform_;
        componentPairs.emplace_back(source->transform_, copy->transform_);
        for (std::size_t i = 1; i < source->components_.size(); ++i) {
            const Component& sc = *source->components_[i];
            std::unique_ptr<reflect::Reflected> made = sc.GetType().Create();
            auto* component = reflect::As<Component>(made.get());
            if (!component || typeid(*component) != typeid(sc)) {
                uncopyable.push_back({sc.GetType().name(), source->name()});
                continue;
            }
            made.release();
            component->gameObject_ = copy.get();
            component->enabled_ = sc.enabled_;
            copy->components_.emplace_back(component);
            map.map[&sc] = component;
            componentPairs.emplace_back(&sc, component);
        }
        copies.push_back(std::move(copy));
    }
    // Rebuild the hierarchy inside the copy.
    for (std::size_t i = 1; i < sources.size(); ++i) {
        auto* parentCopy = static_cast<GameObject*>(map.map.at(&sources[i]->transform_->parent_->gameObject()));
        copies[i]->transform_->parent_ = parentCopy->transform_;
        parentCopy->transform_->children_.push_back(copies[i]->transform_);
    }
    copies.front()->transform_->AfterParentChange(true);
    for (auto& [source, copy] : componentPairs) reflect::CopyFields(*copy, *source, map);
    return copies;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<Uncopyable> uncopyable;
    std::vector<std::unique_ptr<GameObject>> copies = CopyDetached(original, uncopyable);
    for (const Uncopyable& u : uncopyable)
        Log::Error("[World] Cannot copy a component of type " + u.type + " on " + u.object +
                   ": its class declares no reflected type of its own");

    GameObject* root = copies.front().get();
    if (!parent) {
        // At the scene root the copy keeps the original's world placement.
        root->transform_->localPosition_ = original.transform_->position();
        root->transform_->localRotation_ = original.transform_->rotation();
        root->transform_->localScale_ = original.transform_->lossyScale();
        root->transform_->MarkWorldStale();
    }
    Register(std::move(copies.front()), parent);
    for (std::size_t i = 1; i < copies.size(); ++i) Enroll(std::move(copies[i]), root->sceneHandle_);
    if (root->activeInHierarchy()) Activate(*root);
    return root;
}

void World::SendEnable(Component& c) {
    if (!c.enabled_ || c.enableSent_ || c.destroyRequested_ || !c.gameObject().activeInHierarchy()) return;
    c.enableSent_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::SendDisable(Component& c) {
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

// Creation (once), then enabling, of a component whose object is active.
void World::Wake(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        Guarded(c, "OnCreate", [&] { c.OnCreate(); });
    }
    SendEnable(c);
}

// Visits the children an object has now, each only while it is still alive:
// lifecycle code run for one child may re-parent or destroy the others. Most
// objects have few children, so the list is kept on the stack.
template <class F>
void ForEachChildAsItWas(const GameObject& object, F&& visit) {
    const Transform& parent = object.transform();
    const std::size_t count = static_cast<std::size_t>(parent.childCount());
    constexpr std::size_t kOnStack = 16;
    auto run = [&](auto& children) {
        for (std::size_t i = 0; i < count; ++i)
            children[i] = Ref<GameObject>(&parent.GetChild(static_cast<int>(i))->gameObject());
        for (std::size_t i = 0; i < count; ++i)
            if (GameObject* child = children[i].get()) visit(*child);
    };
    if (count <= kOnStack) {
        std::array<Ref<GameObject>, kOnStack> children;
        run(children);
    } else {
        std::vector<Ref<GameObject>> children(count);
        run(children);
    }
}

void World::Activate(GameObject& object) {
    if (!object.inWorld_ || !object.activeInHierarchy()) return;
    // Lifecycle code may add components or deactivate objects: re-check as we go.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy()) return;
        Wake(*object.components_[i]);
    }
    ForEachChildAsItWas(object, [&](GameObject& child) {
        if (child.transform_->parent_ == object.transform_) Activate(child);
    });
}

void World::Deactivate(GameObject& object) {
    for (auto& c : object.components_) SendDisable(*c);
    ForEachChildAsItWas(object, [&](GameObject& child) {
        if (child.activeSelf_) Deactivate(child);
    });
}

void World::OnActiveChanged(GameObject& object, bool wasActive) {
    const bool isActive = object.activeInHierarchy();
    if (wasActive == isActive) return;
    if (isActive)
        Activate(object);
    else
        Deactivate(object);
}

// An object marked for destruction is so because it, or an object above it,
// was destroyed: re-parenting moves it in or out of a doomed subtree.
void World::MarkDestroyed(GameObject& object, bool inherited) {
    object.destroyRequested_ = object.destroyDirect_ || inherited;
    for (auto& c : object.components_) c->destroyRequested_ = c->destroyDirect_ || object.destroyRequested_;
    for (Transform* child : object.transform_->children_) MarkDestroyed(child->gameObject(), object.destroyRequested_);
}

void World::OnParentChanged(GameObject& object, bool wasActive) {
    if (!object.inWorld_) return;
    Transform* parent = object.transform_->parent_;
    MarkDestroyed(object, parent && parent->gameObject().destroyRequested_);
    if (Transform* parent = object.transform_->parent_) {
        const int scene = parent->gameObject().sceneHandle_;
        object.ForEachInSubtree([scene](GameObject& o) { o.sceneHandle_ = scene; });
    }
    OnActiveChanged(object, wasActive);
}

void World::Track(Component& component) {
    component.order_ = nextOrder_++;
    components_.push_back(&component);
    pendingStart_.push_back(&component);
    component.OnJoinWorld();
}

void World::OnComponentAdded(Component& component) {
    Track(component);
    if (component.gameObject().activeInHierarchy()) Wake(component);
}

void World::OnEnabledChanged(Component& component) {
    if (!component.created_ || !component.gameObject().activeInHierarchy()) return;
    if (component.enabled_)
        SendEnable(component);
    else
        SendDisable(component);
}

void World::Destroy(Object* object) {
    if (!object) return;
    if (auto* go = reflect::As<GameObject>(object)) {
        if (!go->inWorld_) {
            Log::Error("[World] Destroying a template object is not allowed: " + go->name());
            return;
        }
        go->destroyDirect_ = true;
        MarkDestroyed(*go, true);
    } else if (auto* component = reflect::As<Component>(object)) {
        if (reflect::As<Transform>(component)) {
            Log::Error("[World] A transform cannot be destroyed; destroy its object instead");
            return;
        }
        component->destroyDirect_ = true;
        component->destroyRequested_ = true;
    } else {
        return;  // assets live as long as their store
    }
    pendingDestroy_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = reflect::As<GameObject>(object)) {
        if (go->inWorld_) DestroyNow({go});
    } else if (auto* component = reflect::As<Component>(object)) {
        if (!reflect::As<Transform>(component)) DestroyComponentNow(*component);
    }
}

// Each component of the subtree once, even when a batch names an object
// and one of its descendants. Their routines take no step meanwhile (they
// are on their way out) and are stopped together afterwards.
void World::SendDestroy(GameObject& object, std::unordered_set<const GameObject*>& told) {
    if (told.insert(&object).second) {
        for (auto& c : object.components_)
            if (c->created_) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (Transform* child : std::vector<Transform*>(object.transform_->children_)) SendDestroy(child->gameObject(), told);
}

// Destroys a batch of objects with their subtrees: first every moment, in
// the batch's order, then the objects themselves in one pass over the
// world's lists, so that a whole scene costs time linear in its objects.
void World::DestroyNow(const std::vector<GameObject*>& batch) {
    std::vector<Ref<GameObject>> roots(batch.begin(), batch.end());
    std::unordered_set<const GameObject*> told;
    for (auto& root : roots) {
        if (!root || !root->inWorld_) continue;
        if (root->activeInHierarchy()) Deactivate(*root);
        if (root && root->inWorld_) SendDestroy(*root, told);
    }

    // What goes: the subtrees as they are now (lifecycle code may have moved
    // objects in or out). Leaving the world marks them.
    std::vector<GameObject*> doomed;
    for (auto& root : roots) {
        if (!root || !root->inWorld_) continue;
        const std::size_t first = doomed.size();
        doomed.push_back(root.get());
        for (std::size_t i = first; i < doomed.size(); ++i) {
            doomed[i]->inWorld_ = false;
            for (Transform* child : doomed[i]->transform_->children_)
                if (child->gameObject().inWorld_) doomed.push_back(&child->gameObject());
        }
    }
    if (doomed.empty()) return;
    // One pass over the routines, those started during the moments above included.
    ForgetComponents([](const Component& c) { return !c.gameObject_->inWorld_; });

    ForgetListed([](const Component* c) { return !c->gameObject_->inWorld_; });

    // Out of the parents that stay, one pass per parent.
    std::vector<Transform*> parents;
    for (GameObject* o : doomed) {
        Transform*& parent = o->transform_->parent_;
        if (!parent || !parent->gameObject().inWorld_) continue;
        parents.push_back(parent);
        parent->gameObject().MarkStructureChanged();
        parent = nullptr;
        o->transform_->AfterParentChange(false);
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* parent : parents)
        std::erase_if(parent->children_, [](Transform* t) { return !t->gameObject().inWorld_; });

    // Take the doomed objects out first: their destructors must not run while objects_ is being edited.
    auto it = std::stable_partition(objects_.begin(), objects_.end(),
                                    [](const std::unique_ptr<GameObject>& o) { return o->inWorld_; });
    for (auto d = it; d != objects_.end(); ++d) d->release();  // owned through doomed from here
    objects_.erase(it, objects_.end());
    // Children before their parents (doomed lists every parent before its
    // children): a component's destructor may still look upwards.
    for (auto d = doomed.rbegin(); d != doomed.rend(); ++d) delete *d;
}

void World::DestroyComponentNow(Component& component) {
    GameObject& object = component.gameObject();
    object.MarkStructureChanged();
    SendDisable(component);
    ForgetComponents([&component](const Component& c) { return &c == &component; });
    if (component.created_) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    ForgetListed([&component](const Component* c) { return c == &component; });
    auto& list = object.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; }),
               list.end());
}

// Carries out the Destroy calls made so far, in the order they were made:
// runs of objects go as one batch, a single component between them on its own.
void World::DestroyPending() {
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        std::vector<GameObject*> objects;
        for (auto& ref : batch) {
            Object* object = ref.get();
            if (!object) continue;
            if (auto* go = reflect::As<GameObject>(object)) {
                objects.push_back(go);
            } else if (auto* component = reflect::As<Component>(object)) {
                DestroyNow(objects);
                objects.clear();
                if (ref) DestroyComponentNow(*component);
            }
        }
        DestroyNow(objects);
    }
    while (!afterDestruction_.empty()) {
        std::vector<std::function<void()>> work;
        work.swap(afterDestruction_);
        for (auto& w : work) w();
    }
    CompactComponents();
}

void World::RunDestruction() {
    DestroyPending();
    if (hooks_.sceneLoads) hooks_.sceneLoads();
    CompactComponents();
}

void World::ForgetListed(const std::function<bool(const Component*)>& leaving) {
    auto forget = [&](std::vector<Component*>& list) {
        for (Component*& c : list)
            if (c && leaving(c)) c = nullptr;
    };
    forget(components_);
    forget(pendingStart_);
    for (auto& list : moments_) forget(list);
    componentsDirty_ = true;
}

void World::CompactComponents() {
    if (!componentsDirty_) return;
    std::erase(components_, nullptr);
    std::erase(pendingStart_, nullptr);
    for (auto& list : moments_) std::erase(list, nullptr);
    componentsDirty_ = false;
}

void World::DontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    root->gameObject().ForEachInSubtree([](GameObject& o) { o.sceneHandle_ = kPersistentScene; });
}

void World::DestroySceneObjects(int sceneHandle) {
    std::vector<GameObject*> roots = RootObjects();
    std::erase_if(roots, [sceneHandle](const GameObject* root) { return root->sceneHandle_ != sceneHandle; });
    DestroyNow(roots);
    CompactComponents();
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform_->parent_) roots.push_back(o.get());
    return roots;
}

int World::RootIndexOf(const GameObject& object) const {
    int index = 0;
    for (const auto& o : objects_) {
        if (o->transform_->parent_) continue;
        if (o.get() == &object) return index;
        ++index;
    }
    return -1;
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// A component on its way out (Destroy called on it or an object above it)
// gets no moment from here on but its disable and destroy moments.
template <class F>
void World::ForEachComponent(F&& f) {
    // Index loop: the list may grow while we walk it; removed entries are null.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->gameObject_->inWorld_ && !c->destroyRequested_) f(*c);
    }
}

void World::RunFixedSteps() {
    fixedAccumulator_ += Time::deltaTime();
    while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-6f) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        Time::BeginFixedStep();
        SendMoment(kFixedUpdate);
        if (hooks_.physicsStep) hooks_.physicsStep(Time::kFixedDeltaTime);
        Time::EndFixedStep();
    }
}

// A component on its way out gets no per-frame moment (see ForEachComponent).
bool World::Skipped(const Component& c) { return !c.gameObject_->inWorld_ || c.destroyRequested_; }

// Every component waits here from entering the world until it starts, in
// creation order; one that entered during the pass is started in it, as it
// comes after the one being started.
void World::SendStart() {
    // Index loop: the list may grow while we walk it; removed entries are null.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || Skipped(*c) || !c->created_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        pendingStart_[i] = nullptr;
        componentsDirty_ = true;
        EnterMoments(*c);
        Guarded(*c, "OnStart", [&] { c->OnStart(); });
    }
}

// A started component joins each moment's list in its creation order. It
// usually starts after every listed one and goes at the end; one that was
// created earlier but started late (its object was inactive) goes between.
// No moment's pass is under way while components start.
void World::EnterMoments(Component& component) {
    for (auto& list : moments_) {
        if (list.empty() || (list.back() && list.back()->order_ < component.order_)) {
            list.push_back(&component);
            continue;
        }
        std::erase(list, nullptr);
        auto at = std::upper_bound(list.begin(), list.end(), component.order_,
                                   [](std::uint64_t order, const Component* c) { return order < c->order_; });
        list.insert(at, &component);
    }
}

void World::SendMoment(Moment moment) {
    static constexpr unsigned char kIdle[kMomentCount] = {Component::kIdleFixedUpdate, Component::kIdleUpdate,
                                                          Component::kIdleGui};
    static constexpr const char* kName[kMomentCount] = {"OnFixedUpdate", "OnUpdate", "OnGui"};
    std::vector<Component*>& list = moments_[moment];
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || Skipped(*c) || !c->isActiveAndEnabled()) continue;
        Guarded(*c, kName[moment], [&] {
            switch (moment) {
            case kFixedUpdate: c->OnFixedUpdate(); break;
            case kUpdate: c->OnUpdate(); break;
            default: c->OnGui(); break;
            }
        });
        // Still listed (it was not destroyed at once) and its class has no
        // such moment: the pass need not visit it again.
        if (list[i] == c && (c->idle_ & kIdle[moment])) {
            list[i] = nullptr;
            componentsDirty_ = true;
        }
    }
}

void World::SendUpdate() { SendMoment(kUpdate); }

void World::SendGui() { SendMoment(kGui); }

void World::EndFrame() { CompactComponents(); }

void World::ForgetComponents(const std::function<bool(const Component&)>& leaving) {
    for (std::size_t i = 0; i < extensions_.size(); ++i) extensions_[i].extension->ForgetComponents(leaving);
}

// Application moments reach every created component of an active object.
template <class F>
void World::SendApplicationMoment(const char* moment, F&& call) {
    ForEachComponent([&](Component& c) {
        if (c.created_ && c.gameObject().activeInHierarchy()) Guarded(c, moment, [&] { call(c); });
    });
}

void World::SendApplicationPause(bool paused) {
    SendApplicationMoment("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::SendApplicationFocus(bool focused) {
    SendApplicationMoment("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::SendApplicationQuit() {
    SendApplicationMoment("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

// Contact moments reach the active, enabled components of one object that
// are not on their way out; the index loop lets a handler add components.
template <class F>
void World::SendContactMoment(GameObject& object, const char* moment, F&& call) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->isActiveAndEnabled() && !c->destroyRequested_) Guarded(*c, moment, [&] { call(*c); });
    }
}

void World::DeliverCollision(GameObject& object, const Collision& collision) {
    SendContactMoment(object, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
}

void World::DeliverTrigger(GameObject& object, Collider& other) {
    SendContactMoment(object, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(other); });
}

void World::DeliverCollision2D(GameObject& object, const Collision2D& collision) {
    SendContactMoment(object, "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(collision); });
}

}  // namespace engine
