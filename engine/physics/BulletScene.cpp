#include "engine/physics/BulletScene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LocalFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {
namespace {

// Which kind of simulation object a Bullet collision object stands for.
constexpr int kBodyObject = 1;        // user pointer: BodyEntry
constexpr int kStandaloneObject = 2;  // user pointer: ColliderEntry

// Broadphase groups. Contacts are reported between a dynamic body and
// anything, and between two kinematic bodies; a kinematic body resting on
// static scenery is no event. A trigger sees bodies; it sees static colliders
// only when it is carried by a body itself.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
constexpr int kKinematicMask = kDynamicGroup | kKinematicGroup | kTriggerGroup;
constexpr int kStaticMask = kDynamicGroup | kTriggerGroup;
constexpr int kFreeTriggerMask = kDynamicGroup | kKinematicGroup;
constexpr int kCarriedTriggerMask = kDynamicGroup | kKinematicGroup | kStaticGroup;

// A pair starts touching when its surfaces come this close; it stays touching
// while Bullet keeps contact points for it (up to its breaking distance), so a
// body settling on another does not touch it again and again.
constexpr float kTouchDistance = 0.01f;
constexpr float kMinHalfExtent = 0.0005f;
constexpr float kFriction = 0.6f;
// Bodies slower than this (m/s, rad/s) for two seconds fall asleep.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
// A kinematic body moved farther than this in one step (100 m/s) jumps there.
constexpr float kKinematicTeleportDistance = 2.0f;

btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const Pose& pose) { return btTransform(ToBt(pose.rotation), ToBt(pose.position)); }

Pose PoseOf(const Transform& t) { return {t.position(), WorldRotation(t)}; }

std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

// Per-step velocity factor of the linear (or angular) drag.
float DragFactor(float drag, float deltaTime) { return drag > 0.0f ? 1.0f / (1.0f + drag * deltaTime) : 1.0f; }

// A body of one box meets another box from its own side: the box pair test
// gets the body's box first, as it did when every body was a compound (whose
// parts are always tested first), so contacts come out the same.
class BodyFirstBoxBox final : public btBoxBoxCollisionAlgorithm {
public:
    BodyFirstBoxBox(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* first,
                    const btCollisionObjectWrapper* second, bool swap)
        : btBoxBoxCollisionAlgorithm(nullptr, info, swap ? second : first, swap ? first : second), swap_(swap) {}

    void processCollision(const btCollisionObjectWrapper* first, const btCollisionObjectWrapper* second,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override {
        if (swap_)
            btBoxBoxCollisionAlgorithm::processCollision(second, first, dispatchInfo, result);
        else
            btBoxBoxCollisionAlgorithm::processCollision(first, second, dispatchInfo, result);
    }

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* first,
                                                       const btCollisionObjectWrapper* second) override {
            const bool swap = second->getCollisionObject()->getUserIndex() == kBodyObject &&
                              first->getCollisionObject()->getUserIndex() != kBodyObject;
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BodyFirstBoxBox));
            return new (memory) BodyFirstBoxBox(info, first, second, swap);
        }
    };

private:
    bool swap_;
};

std::unique_ptr<btDefaultCollisionConfiguration> MakeConfiguration() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = sizeof(BodyFirstBoxBox);
    return std::make_unique<btDefaultCollisionConfiguration>(info);
}

}  // namespace

// Contact points of one collider pair in this step, before grouping.
struct Scene3D::PairContacts {
    std::uint64_t key;
    ColliderEntry* a;     // the lower serial
    ColliderEntry* b;
    ContactPoint point;   // seen from a: normal from b towards a
    bool stopped = false; // found where a sweep stopped a fast body, not by Bullet's contact points
};

// A pair that began touching where a sweep stopped a fast body. The stop
// leaves the two exactly in contact, where Bullet may find no contact point for
// a step or two: the pair stays touching while their boxes stay that close.
struct Scene3D::StoppedPair {
    std::uint64_t key;
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint32_t serialA;
    std::uint32_t serialB;
};

// A pair that began touching, or a collider that entered a trigger, waiting
// for delivery after the step.
struct Scene3D::PendingEvent {
    bool trigger = false;
    Ref<Collider> a;  // for a trigger: the trigger
    Ref<Collider> b;  // for a trigger: the collider that entered
    std::uint32_t serialA = 0;
    std::uint32_t serialB = 0;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    Vector3 velocityA{0.0f};
    Vector3 velocityB{0.0f};
    std::vector<ContactPoint> pointsForA;
};

// ---- the scene --------------------------------------------------------------

Scene3D::Scene3D()
    : configuration_(MakeConfiguration()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      boxBox_(std::make_unique<BodyFirstBoxBox::CreateFunc>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld3D>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                               configuration_.get())),
      ghostPairCallback_(std::make_unique<btGhostPairCallback>()) {
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxBox_.get());
    world_->setGravity(ToBt(PhysicsWorld::gravity()));
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghostPairCallback_.get());
    touching_.reserve(256);
    touchingNext_.reserve(256);
    pairScratch_.reserve(512);
    pairOrder_.reserve(512);
}

Scene3D::~Scene3D() {
    for (auto& c : colliders_) {
        RemoveStandalone(*c);
        c->collider->entry_ = nullptr;
    }
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        b->rigidbody->entry_ = nullptr;
    }
    bodies_.clear();  // bodies before the shapes their compounds point at
    colliders_.clear();
    world_.reset();
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    ghostPairCallback_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

// ---- registration ----------------------------------------------------------

// The nearest registered body on the collider's object or a parent.
BodyEntry* Scene3D::FindOwner(const Collider& collider) {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->entry_) return rb->entry_;
    return nullptr;
}

void Scene3D::FindCarriers() {
    if (!carriersStale_ && carriersHierarchy_ == Transform::hierarchyVersion()) return;
    for (auto& c : colliders_) c->carrier = FindOwner(*c->collider);
    carriersStale_ = false;
    carriersHierarchy_ = Transform::hierarchyVersion();
}

void Scene3D::Add(Rigidbody& rigidbody) {
    if (rigidbody.entry_) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->scene = this;
    entry->rigidbody = &rigidbody;
    entry->serial = nextSerial_++;
    rigidbody.entry_ = entry.get();
    bodies_.push_back(std::move(entry));
    carriersStale_ = true;
}

void Scene3D::Remove(Rigidbody& rigidbody) {
    BodyEntry* entry = rigidbody.entry_;
    if (!entry) return;
    // Keep what the body knew, so a body enabled again starts from there.
    MarkDirty(*entry);
    RemoveBodyFromWorld(*entry);
    for (auto& c : colliders_) {
        if (c->owner != entry) continue;
        c->owner = nullptr;
        c->built = false;  // rebuilt at the next step: static, or carried by another body
        c->childIndex = -1;
        RemoveStandalone(*c);
    }
    entry->body.reset();
    entry->motion.reset();
    entry->compound.reset();
    rigidbody.entry_ = nullptr;
    carriersStale_ = true;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == entry; }));
}

void Scene3D::Add(Collider& collider) {
    if (collider.entry_) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->scene = this;
    entry->collider = &collider;
    entry->serial = nextSerial_++;
    collider.entry_ = entry.get();
    colliders_.push_back(std::move(entry));
    carriersStale_ = true;
}

void Scene3D::Remove(Collider& collider) {
    ColliderEntry* entry = collider.entry_;
    if (!entry) return;
    DetachFromOwner(*entry);
    RemoveStandalone(*entry);
    collider.entry_ = nullptr;
    colliders_.erase(
        std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& c) { return c.get() == entry; }));
}

void Scene3D::DetachFromOwner(ColliderEntry& entry) {
    BodyEntry* owner = entry.owner;
    if (!owner) return;
    if (entry.shape && !entry.trigger) {
        // The body must not point at a shape that is about to go; it is rebuilt
        // with its remaining colliders at the next step.
        if (owner->compound)
            owner->compound->removeChildShape(entry.shape.get());
        else if (owner->body && owner->body->getCollisionShape() == entry.shape.get())
            RemoveBodyFromWorld(*owner);
        owner->children.erase(std::remove(owner->children.begin(), owner->children.end(), &entry),
                              owner->children.end());
        for (std::size_t i = 0; i < owner->children.size(); ++i) owner->children[i]->childIndex = -1;
    }
    MarkDirty(*owner);
    entry.owner = nullptr;
    entry.childIndex = -1;
}

void Scene3D::RemoveStandalone(ColliderEntry& entry) {
    if (!entry.standalone) return;
    world_->removeCollisionObject(entry.standalone.get());
    entry.standalone.reset();
    entry.ghost = nullptr;
}

void Scene3D::RemoveBodyFromWorld(BodyEntry& entry) {
    if (entry.body && entry.inWorld) world_->removeRigidBody(entry.body.get());
    entry.inWorld = false;
}

// ---- values pushed from the component -------------------------------------

void Scene3D::MarkDirty(BodyEntry& entry) {
    if (entry.dirty) return;
    // Until the rebuild the component's values are the body's.
    if (entry.body) {
        entry.rigidbody->velocity_ = FromBt(entry.body->getLinearVelocity());
        entry.rigidbody->angularVelocity_ = FromBt(entry.body->getAngularVelocity());
    }
    entry.dirty = true;
}

void Scene3D::PushVelocity(Rigidbody& rigidbody) {
    BodyEntry* entry = rigidbody.entry_;
    if (!entry || !entry->body || entry->dirty) return;
    entry->body->setLinearVelocity(ToBt(rigidbody.velocity_));
    entry->body->setAngularVelocity(ToBt(rigidbody.angularVelocity_));
    if (!entry->kinematic) entry->body->activate(true);
}

void Scene3D::PushGravity(Rigidbody& rigidbody) {
    BodyEntry* entry = rigidbody.entry_;
    if (!entry || !entry->body) return;
    btRigidBody& body = *entry->body;
    if (rigidbody.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(PhysicsWorld::gravity()));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (!entry->kinematic) body.activate(true);
}

void Scene3D::Wake(Rigidbody& rigidbody) {
    BodyEntry* entry = rigidbody.entry_;
    if (entry && entry->body && !entry->kinematic) entry->body->activate(true);
}

bool Scene3D::IsSleeping(const Rigidbody& rigidbody) {
    const BodyEntry* entry = rigidbody.entry_;
    return entry && entry->body && !entry->kinematic && entry->body->getActivationState() == ISLAND_SLEEPING;
}

// ---- building --------------------------------------------------------------

void Scene3D::BuildStandalone(ColliderEntry& entry) {
    RemoveStandalone(entry);
    std::unique_ptr<btCollisionObject> object;
    int group = kStaticGroup;
    int mask = kStaticMask;
    if (entry.trigger) {
        auto ghost = std::make_unique<btGhostObject>();
        entry.ghost = ghost.get();
        object = std::move(ghost);
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        object->setActivationState(DISABLE_DEACTIVATION);
        group = kTriggerGroup;
        mask = entry.owner ? kCarriedTriggerMask : kFreeTriggerMask;
    } else {
        object = std::make_unique<btCollisionObject>();
        object->setFriction(kFriction);
    }
    object->setCollisionShape(entry.shape.get());
    object->setWorldTransform(ToBt(entry.pose));
    object->setUserPointer(&entry);
    object->setUserIndex(kStandaloneObject);
    world_->addCollisionObject(object.get(), group, mask);
    entry.standalone = std::move(object);
}

void Scene3D::BuildBody(BodyEntry& entry) {
    Rigidbody& rb = *entry.rigidbody;
    MarkDirty(entry);
    RemoveBodyFromWorld(entry);
    entry.body.reset();
    entry.motion.reset();

    // Children in registration order, so a rebuilt body is the same body.
    entry.children.clear();
    for (auto& c : colliders_)
        if (c->built && c->owner == &entry && !c->trigger) entry.children.push_back(c.get());
    const bool oneBox = entry.children.size() == 1 && entry.children[0]->pose == Pose{};
    entry.compound.reset();
    btCollisionShape* shape = nullptr;
    if (oneBox) {
        entry.children[0]->childIndex = 0;
        shape = entry.children[0]->shape.get();
    } else {
        entry.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(entry.children.size()));
        for (std::size_t i = 0; i < entry.children.size(); ++i) {
            entry.children[i]->childIndex = static_cast<int>(i);
            entry.compound->addChildShape(ToBt(entry.children[i]->pose), entry.children[i]->shape.get());
        }
        shape = entry.compound.get();
    }

    entry.kinematic = rb.isKinematic_;
    entry.mass = rb.mass_;
    const Pose pose = PoseOf(rb.transform());
    const float mass = entry.kinematic ? 0.0f : entry.mass;
    btVector3 inertia(0, 0, 0);
    if (!entry.kinematic) {
        if (entry.children.empty())
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube's
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    entry.sweepDistance = 0.0f;
    for (const ColliderEntry* c : entry.children) {
        const float smallest = std::min(c->halfExtents.x, std::min(c->halfExtents.y, c->halfExtents.z));
        entry.sweepDistance = entry.sweepDistance > 0.0f ? std::min(entry.sweepDistance, smallest) : smallest;
    }
    // Only a kinematic body takes its pose from a motion state; a dynamic one
    // has none, so Bullet does not work out an interpolated pose for it each step.
    if (entry.kinematic) entry.motion = std::make_unique<FollowMotionState>(ToBt(pose));
    btRigidBody::btRigidBodyConstructionInfo info(mass, entry.motion.get(), shape, inertia);
    info.m_startWorldTransform = ToBt(pose);
    info.m_friction = kFriction;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    entry.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *entry.body;
    body.setUserPointer(&entry);
    body.setUserIndex(kBodyObject);
    if (!entry.kinematic && oneBox) {
        // A dynamic body that is one box at its own origin: moving farther than
        // the box's inscribed sphere's radius in a step, it sweeps that sphere
        // along its path and stops at the first surface.
        body.setCcdMotionThreshold(entry.sweepDistance);
        body.setCcdSweptSphereRadius(entry.sweepDistance);
    }

    int group = kDynamicGroup;
    int mask = kDynamicMask;
    if (entry.kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
        group = kKinematicGroup;
        mask = kKinematicMask;
    }
    if (entry.children.empty()) mask = 0;  // nothing to touch with
    if (!rb.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world_->addRigidBody(&body, group, mask);
    entry.inWorld = true;
    PushGravity(rb);
    if (!entry.kinematic) {
        body.setLinearVelocity(ToBt(rb.velocity_));
        body.setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    entry.written = pose;
    entry.dirty = false;
}

// ---- the step ---------------------------------------------------------------

void Scene3D::Sync(float deltaTime) {
    for (auto& b : bodies_) {
        const Rigidbody& rb = *b->rigidbody;
        if (!b->body || rb.isKinematic_ != b->kinematic || rb.mass_ != b->mass) MarkDirty(*b);
    }

    // Colliders: which body carries each, and where it sits.
    FindCarriers();
    for (auto& c : colliders_) {
        Collider& collider = *c->collider;
        BodyEntry* owner = c->carrier;
        const Transform& t = collider.transform();
        const Collider::LocalBox box = collider.localBox();
        const Vector3 scale = glm::abs(WorldScale(t));
        const Vector3 half = glm::max(0.5f * glm::abs(box.size) * scale, Vector3(kMinHalfExtent));
        const bool trigger = collider.isTrigger_;
        // A part of a body sits in its body's frame; anything else in the world.
        Pose pose;
        if (owner && !trigger)
            PoseInAncestor(t, owner->rigidbody->transform(), box.center, pose.position, pose.rotation);
        else
            pose = Pose{t.TransformPoint(box.center), t.rotation()};
        if (!c->built || owner != c->owner || trigger != c->trigger || half != c->halfExtents) {
            DetachFromOwner(*c);
            RemoveStandalone(*c);
            if (trigger != c->trigger) c->triggerPairs.clear();
            c->owner = owner;
            c->trigger = trigger;
            c->halfExtents = half;
            c->pose = pose;
            c->shape = std::make_unique<btBoxShape>(ToBt(half));
            // The default margin is kept inside the box; small boxes get a smaller one.
            const float smallest = std::min(half.x, std::min(half.y, half.z));
            c->shape->setMargin(std::min(0.04f, 0.2f * smallest));
            c->built = true;
            if (owner && !trigger)
                MarkDirty(*owner);
            else
                BuildStandalone(*c);
        } else if (owner && !trigger) {
            if (!(pose == c->pose)) {
                c->pose = pose;
                MarkDirty(*owner);
            }
        } else if (!(pose == c->pose)) {
            c->pose = pose;
            c->standalone->setWorldTransform(ToBt(pose));
        }
    }

    for (auto& b : bodies_) {
        if (b->dirty) BuildBody(*b);
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *b->body;
        const Pose current = PoseOf(rb.transform());
        if (b->kinematic) {
            Pose target = current;
            if (rb.hasMovePosition_) target.position = rb.movePosition_;
            if (rb.hasMoveRotation_) target.rotation = rb.moveRotation_;
            b->writeTarget = rb.hasMovePosition_ || rb.hasMoveRotation_;
            b->target = target;
            b->velocityBefore = (target.position - b->written.position) / deltaTime;
            b->motion->target = ToBt(target);
            if (glm::length(target.position - b->written.position) > kKinematicTeleportDistance) {
                // Put back or placed far away (a reset): a jump, not a sweep that would fling what it lands on.
                body.setWorldTransform(ToBt(target));
                body.setInterpolationWorldTransform(body.getWorldTransform());
                b->velocityBefore = Vector3(0.0f);
            }
            b->written = target;
        } else {
            if (!(current == b->written)) {
                // Game code moved the transform: the body goes there.
                body.setWorldTransform(ToBt(current));
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.activate(true);
                b->written = current;
            }
            if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
                Pose moved = current;
                if (rb.hasMovePosition_) moved.position = rb.movePosition_;
                if (rb.hasMoveRotation_) moved.rotation = rb.moveRotation_;
                body.setWorldTransform(ToBt(moved));
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.activate(true);
            }
            const bool pushed = rb.pendingForce_ != Vector3(0.0f) || rb.pendingImpulse_ != Vector3(0.0f) ||
                                rb.pendingTorque_ != Vector3(0.0f) || rb.pendingAngularImpulse_ != Vector3(0.0f) ||
                                rb.pendingAngularVelocityChange_ != Vector3(0.0f);
            if (pushed) {
                body.activate(true);
                body.applyCentralForce(ToBt(rb.pendingForce_));
                body.applyCentralImpulse(ToBt(rb.pendingImpulse_));
                body.applyTorque(ToBt(rb.pendingTorque_));
                body.applyTorqueImpulse(ToBt(rb.pendingAngularImpulse_));
                body.setAngularVelocity(body.getAngularVelocity() + ToBt(rb.pendingAngularVelocityChange_));
            }
            if (body.isActive()) {
                // Drag divides the velocity by (1 + drag × step) each step.
                body.setLinearVelocity(body.getLinearVelocity() * DragFactor(rb.drag_, deltaTime));
                body.setAngularVelocity(body.getAngularVelocity() * DragFactor(rb.angularDrag_, deltaTime));
            }
            b->velocityBefore = FromBt(body.getLinearVelocity());
        }
        rb.pendingForce_ = rb.pendingImpulse_ = Vector3(0.0f);
        rb.pendingTorque_ = rb.pendingAngularImpulse_ = rb.pendingAngularVelocityChange_ = Vector3(0.0f);
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        b->stepStart = body.getWorldTransform();  // after any jump: a jump is not swept
    }
}

void Scene3D::WriteBack() {
    for (auto& b : bodies_) {
        if (!b->body || !b->inWorld) continue;
        Transform& t = b->rigidbody->transform();
        if (b->kinematic) {
            if (!b->writeTarget) continue;
            t.set_position(b->target.position);
            t.set_rotation(b->target.rotation);
            b->writeTarget = false;
        } else {
            if (b->body->getActivationState() == ISLAND_SLEEPING) continue;
            const btTransform& pose = b->body->getWorldTransform();
            t.set_position(FromBt(pose.getOrigin()));
            t.set_rotation(glm::normalize(FromBt(pose.getRotation())));
        }
        b->written = PoseOf(t);
    }
}

ColliderEntry* Scene3D::ResolveEntry(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kStandaloneObject) return static_cast<ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* body = static_cast<const BodyEntry*>(object->getUserPointer());
    if (body->children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return body->children.front();
    return body->children[static_cast<std::size_t>(childIndex)];
}

void Scene3D::AddContactPoint(const btCollisionObject* object0, const btCollisionObject* object1, int index0,
                              int index1, const btVector3& worldOnA, const btVector3& worldOnB,
                              const btVector3& normalOnB, float distance, bool stopped) {
    ColliderEntry* a = ResolveEntry(object0, index0);
    ColliderEntry* b = ResolveEntry(object1, index1);
    if (!a || !b || a == b || a->trigger || b->trigger) return;
    if (a->owner && a->owner == b->owner) return;
    Vector3 normal = FromBt(normalOnB);  // from body 1 towards body 0
    if (a->serial > b->serial) {
        std::swap(a, b);
        normal = -normal;
    }
    PairContacts contact;
    contact.key = PairKey(a->serial, b->serial);
    contact.a = a;
    contact.b = b;
    contact.point.point = 0.5f * (FromBt(worldOnA) + FromBt(worldOnB));
    contact.point.normal = normal;
    contact.point.separation = distance;
    contact.point.thisCollider = a->collider;
    contact.point.otherCollider = b->collider;
    contact.stopped = stopped;
    pairScratch_.push_back(contact);
}

// A fast body that continuous collision detection held back ends the step
// against what it met, but Bullet finds that contact only in the next step
// (and has already slowed the body by then). Its predicted contact was made
// from the pose before the move: measure again from where the body ended.
void Scene3D::AddStoppedContacts() {
    const auto& predicted = world_->predictiveManifolds();
    for (int i = 0; i < predicted.size(); ++i) {
        const btPersistentManifold* manifold = predicted[i];
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* mover = manifold->getBody0();
        const btCollisionObject* other = manifold->getBody1();
        const btManifoldPoint& point = manifold->getContactPoint(0);
        // Where the swept sphere's centre met the surface, carried with the other object.
        const btVector3 meeting = other->getWorldTransform() * point.m_localPointB;
        const btVector3& normal = point.m_normalWorldOnB;  // out of the other object, towards the mover
        const float gap = (mover->getWorldTransform().getOrigin() - meeting).dot(normal);
        if (gap > kTouchDistance) continue;  // turned aside, or stopped short by something else
        const btVector3 onOther = meeting - normal * mover->getCcdSweptSphereRadius();
        AddContactPoint(mover, other, 0, 0, onOther + normal * gap, onOther, normal, gap, true);
    }
}

// The collider's box in the world, as the simulation holds it now.
bool Scene3D::WorldBounds(const ColliderEntry& entry, btVector3& min, btVector3& max) {
    if (!entry.built || !entry.shape) return false;
    btTransform pose = ToBt(entry.pose);
    if (entry.owner && !entry.trigger) {
        if (!entry.owner->body || !entry.owner->inWorld) return false;
        pose = entry.owner->body->getWorldTransform() * pose;
    } else if (!entry.standalone) {
        return false;
    }
    entry.shape->getAabb(pose, min, max);
    return true;
}

bool Scene3D::StillClose(const StoppedPair& pair) {
    if (!TakesPart(pair.a, pair.serialA) || !TakesPart(pair.b, pair.serialB)) return false;
    btVector3 minA, maxA, minB, maxB;
    if (!WorldBounds(*pair.a->entry_, minA, maxA) || !WorldBounds(*pair.b->entry_, minB, maxB)) return false;
    const btVector3 reach(kTouchDistance, kTouchDistance, kTouchDistance);
    return TestAabbAgainstAabb2(minA - reach, maxA + reach, minB, maxB);
}

void Scene3D::CollectContacts(std::vector<PendingEvent>& events) {
    pairScratch_.clear();
    const auto& predicted = world_->predictiveManifolds();
    predictedScratch_.clear();
    for (int i = 0; i < predicted.size(); ++i) predictedScratch_.push_back(predicted[i]);
    std::sort(predictedScratch_.begin(), predictedScratch_.end(), std::less<>());
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        if (!object0->hasContactResponse() || !object1->hasContactResponse()) continue;  // trigger ghosts
        if (std::binary_search(predictedScratch_.begin(), predictedScratch_.end(), manifold, std::less<>()))
            continue;  // measured below
        for (int p = 0; p < count; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            AddContactPoint(object0, object1, point.m_index0, point.m_index1, point.getPositionWorldOnA(),
                            point.getPositionWorldOnB(), point.m_normalWorldOnB, point.getDistance(), false);
        }
    }
    if (!predictedScratch_.empty()) AddStoppedContacts();
    // By pair, each pair's points in the order they were collected.
    pairOrder_.clear();
    for (std::size_t i = 0; i < pairScratch_.size(); ++i)
        pairOrder_.emplace_back(pairScratch_[i].key, static_cast<std::uint32_t>(i));
    std::sort(pairOrder_.begin(), pairOrder_.end());

    touchingNext_.clear();
    stoppedNext_.clear();
    for (std::size_t i = 0; i < pairOrder_.size();) {
        std::size_t end = i;
        float closest = pairScratch_[pairOrder_[i].second].point.separation;
        bool stopped = false;
        while (end < pairOrder_.size() && pairOrder_[end].first == pairOrder_[i].first) {
            const PairContacts& contact = pairScratch_[pairOrder_[end].second];
            closest = std::min(closest, contact.point.separation);
            stopped = stopped || contact.stopped;
            ++end;
        }
        const PairContacts& first = pairScratch_[pairOrder_[i].second];
        if (stopped && closest <= kTouchDistance)
            stoppedNext_.push_back({first.key, Ref<Collider>(first.a->collider), Ref<Collider>(first.b->collider),
                                    first.a->serial, first.b->serial});
        const bool wasTouching = std::binary_search(touching_.begin(), touching_.end(), first.key);
        if (wasTouching) {
            touchingNext_.push_back(first.key);
        } else if (closest <= kTouchDistance) {
            touchingNext_.push_back(first.key);
            PendingEvent event;
            event.a = Ref<Collider>(first.a->collider);
            event.b = Ref<Collider>(first.b->collider);
            event.serialA = first.a->serial;
            event.serialB = first.b->serial;
            if (first.a->owner) {
                event.bodyA = Ref<Rigidbody>(first.a->owner->rigidbody);
                event.velocityA = first.a->owner->velocityBefore;
            }
            if (first.b->owner) {
                event.bodyB = Ref<Rigidbody>(first.b->owner->rigidbody);
                event.velocityB = first.b->owner->velocityBefore;
            }
            for (std::size_t k = i; k < end; ++k) event.pointsForA.push_back(pairScratch_[pairOrder_[k].second].point);
            events.push_back(std::move(event));
        }
        i = end;
    }
    // A stopped pair stays touching while Bullet has points for it or the two
    // stay close: at rest against each other, points come and go.
    const std::size_t withPoints = touchingNext_.size();
    for (const StoppedPair& pair : stoppedPairs_) {
        if (std::find_if(stoppedNext_.begin(), stoppedNext_.end(),
                         [&](const StoppedPair& p) { return p.key == pair.key; }) != stoppedNext_.end())
            continue;  // stopped again in this step
        const bool hasPoints = std::binary_search(
            touchingNext_.begin(), touchingNext_.begin() + static_cast<std::ptrdiff_t>(withPoints), pair.key);
        if (!hasPoints) {
            if (!StillClose(pair)) continue;
            touchingNext_.push_back(pair.key);
        }
        stoppedNext_.push_back(pair);
    }
    std::sort(touchingNext_.begin(), touchingNext_.end());
    touching_.swap(touchingNext_);
    stoppedPairs_.swap(stoppedNext_);
}

namespace {
// How deep two boxes overlap, by the test Bullet's box pairs use (it finds
// points only where the boxes meet).
struct OverlapProbe final : btDiscreteCollisionDetectorInterface::Result {
    bool hit = false;
    float separation = 0.0f;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        separation = hit ? std::min(separation, static_cast<float>(depth)) : static_cast<float>(depth);
        hit = true;
    }
};

OverlapProbe Overlap(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB) {
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    OverlapProbe probe;
    btBoxBoxDetector(&a, &b).getClosestPoints(input, probe, nullptr);
    return probe;
}
}  // namespace

namespace {
// Notes whether a swept box touches a trigger volume on its way.
struct CrossingProbe final : btCollisionWorld::ConvexResultCallback {
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        hit = true;
        return 1.0f;
    }
};
}  // namespace

// A body that moved farther than its smallest half extent in this step may
// have passed through a volume that neither of its poses overlaps: each of its
// boxes is swept from the pose before the step to the pose after it, against
// the volumes near its path. Volumes are few, so they are tried one by one
// rather than through the broadphase.
void Scene3D::SweepFastBodies(const std::vector<ColliderEntry*>& triggers) {
    for (auto& b : bodies_) {
        if (!b->body || !b->inWorld || b->children.empty()) continue;
        const btTransform& end = b->body->getWorldTransform();
        const btVector3& from = b->stepStart.getOrigin();
        if ((end.getOrigin() - from).length() <= b->sweepDistance) continue;
        const int group = b->body->getBroadphaseHandle()->m_collisionFilterGroup;
        for (ColliderEntry* child : b->children) {
            const btTransform local = ToBt(child->pose);
            // Around the whole path, however the body turns on it.
            const float reach = glm::length(child->pose.position) + glm::length(child->halfExtents);
            const btVector3 grow(reach, reach, reach);
            btVector3 pathMin = from, pathMax = from;
            pathMin.setMin(end.getOrigin());
            pathMax.setMax(end.getOrigin());
            pathMin -= grow;
            pathMax += grow;
            for (ColliderEntry* trigger : triggers) {
                const btBroadphaseProxy* proxy = trigger->ghost->getBroadphaseHandle();
                if (trigger->owner == b.get() || !(proxy->m_collisionFilterMask & group)) continue;
                if (!TestAabbAgainstAabb2(pathMin, pathMax, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
                CrossingProbe probe;
                btCollisionWorld::objectQuerySingle(child->shape.get(), b->stepStart * local, end * local,
                                                    trigger->ghost, trigger->shape.get(),
                                                    trigger->ghost->getWorldTransform(), probe, 0.0f);
                if (probe.hit) trigger->crossed.emplace_back(PairKey(trigger->serial, child->serial), child);
            }
        }
    }
}

// The step's broadphase found each body's pairs along its path as Bullet
// predicted it, before contacts turned it. An object that ended the step
// outside the box it was found in has its pairs found again where it is.
void Scene3D::CoverInBroadphase(btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    const btVector3& coveredMin = proxy->m_aabbMin;
    const btVector3& coveredMax = proxy->m_aabbMax;
    if (min.x() >= coveredMin.x() && min.y() >= coveredMin.y() && min.z() >= coveredMin.z() &&
        max.x() <= coveredMax.x() && max.y() <= coveredMax.y() && max.z() <= coveredMax.z())
        return;
    world_->updateSingleAabb(&object);
}

// Whether `other` is inside `trigger` after the step, as a (key, other) entry.
void Scene3D::TestInside(const ColliderEntry& trigger, ColliderEntry& other, const btTransform& otherPose) {
    if (&other == &trigger || other.trigger || !other.shape) return;
    if (!trigger.owner && !other.owner) return;                   // two static colliders
    if (trigger.owner && trigger.owner == other.owner) return;    // parts of one body
    const OverlapProbe probe = Overlap(*trigger.shape, trigger.ghost->getWorldTransform(), *other.shape, otherPose);
    if (!probe.hit) return;
    const std::uint64_t key = PairKey(trigger.serial, other.serial);
    const bool wasInside = std::binary_search(trigger.triggerPairs.begin(), trigger.triggerPairs.end(), key);
    if (probe.separation > 0.0f && !wasInside) return;
    triggerScratch_.emplace_back(key, &other);
}

void Scene3D::CollectTriggers(std::vector<PendingEvent>& events) {
    ghostScratch_.clear();
    for (auto& c : colliders_) {
        if (!c->ghost) continue;
        ghostScratch_.push_back(c.get());
        // Triggers carried by dynamic bodies move with them: follow before the test.
        if (c->owner && !c->owner->kinematic) {
            const Transform& t = c->collider->transform();
            c->pose = Pose{t.TransformPoint(c->collider->localBox().center), t.rotation()};
            c->ghost->setWorldTransform(ToBt(c->pose));
            CoverInBroadphase(*c->ghost);
        }
    }
    if (ghostScratch_.empty()) return;
    // Overlaps as they stand after this step's motion, from the step's own
    // pairs, and what fast bodies passed on the way.
    for (auto& b : bodies_)
        if (b->body && b->inWorld && !b->kinematic) CoverInBroadphase(*b->body);
    SweepFastBodies(ghostScratch_);

    for (ColliderEntry* c : ghostScratch_) {
        triggerScratch_.clear();  // (key, other) of the colliders inside now
        const btGhostObject& ghost = *c->ghost;
        for (int i = 0; i < ghost.getNumOverlappingObjects(); ++i) {
            const btCollisionObject* object = ghost.getOverlappingObject(i);
            if (object->getUserIndex() == kBodyObject) {
                const auto* body = static_cast<const BodyEntry*>(object->getUserPointer());
                for (ColliderEntry* part : body->children)
                    TestInside(*c, *part, object->getWorldTransform() * ToBt(part->pose));
            } else if (object->getUserIndex() == kStandaloneObject) {
                TestInside(*c, *static_cast<ColliderEntry*>(object->getUserPointer()), object->getWorldTransform());
            }
        }
        std::sort(triggerScratch_.begin(), triggerScratch_.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        triggerScratch_.erase(std::unique(triggerScratch_.begin(), triggerScratch_.end(),
                                          [](const auto& x, const auto& y) { return x.first == y.first; }),
                              triggerScratch_.end());
        // Entered: inside now, or passed through during the step. A body that
        // passed through is not inside afterwards, so its next entry counts again.
        enteredScratch_ = triggerScratch_;
        enteredScratch_.insert(enteredScratch_.end(), c->crossed.begin(), c->crossed.end());
        c->crossed.clear();
        std::sort(enteredScratch_.begin(), enteredScratch_.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        enteredScratch_.erase(std::unique(enteredScratch_.begin(), enteredScratch_.end(),
                                          [](const auto& x, const auto& y) { return x.first == y.first; }),
                              enteredScratch_.end());
        for (const auto& [key, otherEntry] : enteredScratch_) {
            if (std::binary_search(c->triggerPairs.begin(), c->triggerPairs.end(), key)) continue;
            ColliderEntry& other = *otherEntry;
            PendingEvent event;
            event.trigger = true;
            event.a = Ref<Collider>(c->collider);
            event.b = Ref<Collider>(other.collider);
            event.serialA = c->serial;
            event.serialB = other.serial;
            if (c->owner) event.bodyA = Ref<Rigidbody>(c->owner->rigidbody);
            if (other.owner) event.bodyB = Ref<Rigidbody>(other.owner->rigidbody);
            events.push_back(std::move(event));
        }
        c->triggerPairs.clear();
        for (const auto& inside : triggerScratch_) c->triggerPairs.push_back(inside.first);
    }
}

namespace {
// The objects that hear about a collider's contacts: its own, and its body's
// when the body sits on a parent.
void ForEachListener(Collider& collider, const Ref<Rigidbody>& body, const std::function<void(GameObject&)>& visit) {
    Ref<GameObject> own(&collider.gameObject());
    Ref<GameObject> carrier(body ? &body->gameObject() : nullptr);
    visit(*own);
    if (carrier && carrier.get() != own.get()) visit(*carrier);
}
}  // namespace

// Still registered as it was when the event was found: not switched off,
// destroyed or re-registered since.
bool Scene3D::TakesPart(const Ref<Collider>& collider, std::uint32_t serial) {
    const Collider* c = collider.get();
    return c && c->entry_ && c->entry_->serial == serial;
}

void Scene3D::Deliver(const std::vector<PendingEvent>& events) {
    World& world = World::Get();
    for (const PendingEvent& event : events) {
        // A collider switched off or destroyed by an earlier delivery takes no part any more.
        if (!TakesPart(event.a, event.serialA) || !TakesPart(event.b, event.serialB)) continue;
        if (event.trigger) {
            ForEachListener(*event.a, event.bodyA, [&](GameObject& o) {
                if (event.b) world.DeliverTrigger(o, *event.b);
            });
            if (!event.a || !event.b) continue;
            ForEachListener(*event.b, event.bodyB, [&](GameObject& o) {
                if (event.a) world.DeliverTrigger(o, *event.a);
            });
            continue;
        }
        {
            const Collision forA(*event.b, event.bodyB.get(), event.velocityB - event.velocityA, event.pointsForA);
            ForEachListener(*event.a, event.bodyA, [&](GameObject& o) {
                if (event.b) world.DeliverCollision(o, forA);
            });
        }
        if (!event.a || !event.b) continue;
        std::vector<ContactPoint> pointsForB = event.pointsForA;
        for (ContactPoint& p : pointsForB) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
        const Collision forB(*event.a, event.bodyA.get(), event.velocityA - event.velocityB, std::move(pointsForB));
        ForEachListener(*event.b, event.bodyB, [&](GameObject& o) {
            if (event.a) world.DeliverCollision(o, forB);
        });
    }
}

void Scene3D::Step(float deltaTime) {
    lastDeltaTime_ = deltaTime;
    Sync(deltaTime);
    world_->stepSimulation(deltaTime, 0);
    WriteBack();
    std::vector<PendingEvent> events;
    CollectContacts(events);
    CollectTriggers(events);
    if (!events.empty()) Deliver(events);
}

std::size_t Scene3D::collisionObjectCount() const {
    return static_cast<std::size_t>(world_->getNumCollisionObjects());
}

}  // namespace engine::physics_detail
