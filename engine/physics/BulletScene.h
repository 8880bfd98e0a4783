#pragma once
// Private to engine/physics: the 3D simulation on Bullet. Nothing outside this
// directory includes it (the game never sees Bullet).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose& other) const {
        return position == other.position && rotation == other.rotation;
    }
};

struct BodyEntry;

// One registered collider and what stands for it in the simulation: its body's
// shape or a child of its body's compound shape, a static collision object, or
// a trigger's ghost.
class Scene3D;

struct ColliderEntry {
    Scene3D* scene = nullptr;
    Collider* collider = nullptr;
    std::uint32_t serial = 0;  // new on each registration: re-enabling makes new pairs
    bool built = false;
    BodyEntry* owner = nullptr;    // the body that carries it, as built
    BodyEntry* carrier = nullptr;  // the body that should carry it, found again when bodies or parents change
    bool trigger = false;
    Vector3 halfExtents{0.0f};
    Pose pose;  // relative to the owner's frame (part of a body) or world (standalone)
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> standalone;  // static collider or trigger ghost
    btGhostObject* ghost = nullptr;                 // standalone, when a trigger
    int childIndex = -1;
    std::vector<std::uint64_t> triggerPairs;  // (own serial, other serial) keys inside, sorted
    // Colliders that swept through this trigger during the step, (key, other); may hold repeats.
    std::vector<std::pair<std::uint64_t, ColliderEntry*>> crossed;
};

// Hands Bullet the pose a kinematic body must reach in the next step (its
// transform's). Dynamic bodies are read directly after each step instead.
class FollowMotionState final : public btMotionState {
public:
    explicit FollowMotionState(const btTransform& start) : target(start) {}
    void getWorldTransform(btTransform& worldTransform) const override { worldTransform = target; }
    void setWorldTransform(const btTransform&) override {}
    btTransform target;
};

struct BodyEntry {
    Scene3D* scene = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::uint32_t serial = 0;
    bool dirty = true;     // shape, mass or kind must be rebuilt at the next step
    bool inWorld = false;
    bool kinematic = false;
    float mass = 1.0f;
    // A body of one box at its own origin is that box (the collider's shape):
    // Bullet sweeps it when it moves fast. Any other is a compound of its boxes.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<FollowMotionState> motion;  // kinematic bodies only
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> children;  // in compound child order
    // Moving farther than this in one step (its smallest half extent) it could
    // pass what it should meet: it is swept from its pose before the step.
    float sweepDistance = 0.0f;
    btTransform stepStart = btTransform::getIdentity();  // the body's pose as the step began
    Pose written;  // the transform's pose as this body last saw or wrote it
    Vector3 velocityBefore{0.0f};
    bool writeTarget = false;  // a kinematic MovePosition/MoveRotation: put the transform there after the step
    Pose target;
};

// The dynamics world, with the contacts its continuous collision detection
// predicted in the last step in view.
class DynamicsWorld3D final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    ~DynamicsWorld3D() override { releasePredictiveContacts(); }
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }
};

class Scene3D {
public:
    Scene3D();
    ~Scene3D();

    void Add(Rigidbody& rigidbody);
    void Remove(Rigidbody& rigidbody);
    void Add(Collider& collider);
    void Remove(Collider& collider);

    void Step(float deltaTime);
    std::size_t collisionObjectCount() const;

    // Pushes a value changed on the component to its body, when built.
    static void PushVelocity(Rigidbody& rigidbody);
    // Before a rebuild: the body's velocities go back to the component.
    static void MarkDirty(BodyEntry& entry);
    static void PushGravity(Rigidbody& rigidbody);
    static void Wake(Rigidbody& rigidbody);
    static bool IsSleeping(const Rigidbody& rigidbody);

private:
    struct PairContacts;
    struct PendingEvent;
    struct StoppedPair;

    void Sync(float deltaTime);
    void BuildBody(BodyEntry& entry);
    void RemoveBodyFromWorld(BodyEntry& entry);
    void BuildStandalone(ColliderEntry& entry);
    void RemoveStandalone(ColliderEntry& entry);
    void DetachFromOwner(ColliderEntry& entry);
    void WriteBack();
    void CollectContacts(std::vector<PendingEvent>& events);
    void AddContactPoint(const btCollisionObject* object0, const btCollisionObject* object1, int index0, int index1,
                         const btVector3& worldOnA, const btVector3& worldOnB, const btVector3& normalOnB,
                         float distance, bool stopped);
    void AddStoppedContacts();
    void SweepFastBodies(const std::vector<ColliderEntry*>& triggers);
    static bool WorldBounds(const ColliderEntry& entry, btVector3& min, btVector3& max);
    static bool StillClose(const StoppedPair& pair);
    void CoverInBroadphase(btCollisionObject& object);
    void TestInside(const ColliderEntry& trigger, ColliderEntry& other, const btTransform& otherPose);
    void CollectTriggers(std::vector<PendingEvent>& events);
    void Deliver(const std::vector<PendingEvent>& events);
    static BodyEntry* FindOwner(const Collider& collider);
    void FindCarriers();
    static bool TakesPart(const Ref<Collider>& collider, std::uint32_t serial);
    ColliderEntry* ResolveEntry(const btCollisionObject* object, int childIndex) const;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxBox_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld3D> world_;
    std::unique_ptr<btGhostPairCallback> ghostPairCallback_;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;        // registration order
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // registration order
    std::uint32_t nextSerial_ = 1;
    float lastDeltaTime_ = 0.02f;
    // Each collider's carrier holds while no body or collider came or went and
    // no transform changed its parent.
    bool carriersStale_ = true;
    std::uint64_t carriersHierarchy_ = 0;

    // Pairs touching after the last step, as (lower serial, higher serial) keys, sorted.
    std::vector<std::uint64_t> touching_;
    std::vector<std::uint64_t> touchingNext_;
    std::vector<StoppedPair> stoppedPairs_;  // touching since a sweep stopped one of them
    std::vector<StoppedPair> stoppedNext_;
    std::vector<PairContacts> pairScratch_;                  // in collection order
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairOrder_;  // (key, index in pairScratch_), sorted
    std::vector<std::pair<std::uint64_t, ColliderEntry*>> triggerScratch_;
    std::vector<std::pair<std::uint64_t, ColliderEntry*>> enteredScratch_;
    std::vector<ColliderEntry*> ghostScratch_;
    std::vector<const btPersistentManifold*> predictedScratch_;
};

}  // namespace engine::physics_detail
