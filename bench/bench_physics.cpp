// Cost of one 3D physics step with 50 packages in flight: 0.4-unit dynamic
// boxes fired at about 50 units per second in varied directions over a ground
// plane, through a handful of trigger volumes and into a few thin walls. Each
// package is fired again from the launch ring every 40 steps (staggered), so
// the scene stays in flight instead of settling.
//
// The same scene is also written directly on Bullet: the same bodies, shapes,
// masses, step and sleep settings, and the same moments found from the step's
// contact manifolds and the volumes' overlaps (touching pairs and colliders
// inside each volume kept from step to step, fast boxes swept through the
// volumes). BM_GameOverRaw runs both in alternating rounds and reports the
// medians of their time per step and of the ratio, the engine's price over
// the library it drives.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <time.h>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::Vector3;

constexpr int kPackages = 50;
constexpr int kRelaunchSteps = 40;
constexpr float kStep = 0.02f;

// Counts the moments delivered, so the benchmark also shows that they happen.
class MomentCounter : public engine::Component {
    PARCEL_TYPE(MomentCounter, ::engine::Component)
public:
    long contacts = 0;
    long triggers = 0;

protected:
    void OnCollisionEnter(const engine::Collision&) override { ++contacts; }
    void OnTriggerEnter(engine::Collider&) override { ++triggers; }
};

// The scene both versions build.
struct Placed {
    Vector3 position;
    Vector3 size;
    float yawDegrees;
};
// Walls 0.2 thick and trigger volumes 0.3 deep on rings around the launch point.
Placed Wall(int i) {
    const float angle = 6.2831853f * static_cast<float>(i) / 6.0f;
    const Vector3 out(std::cos(angle), 0, std::sin(angle));
    return {18.0f * out + Vector3(0, 2, 0), {0.2f, 4, 6}, -glm::degrees(angle)};
}
Placed Goal(int i) {
    const float angle = 6.2831853f * static_cast<float>(i) / 6.0f;
    const Vector3 out(std::cos(angle), 0, std::sin(angle));
    return {9.0f * out + Vector3(0, 2, 0), {0.3f, 4, 4}, -glm::degrees(angle + 0.5f)};
}
constexpr int kRings = 6;
const Placed kGround{{0, -0.5f, 0}, {200, 1, 200}, 0.0f};
const Vector3 kPackageSize{0.4f, 0.4f, 0.4f};

Vector3 Launch(int k) {
    const float angle = 0.7f * static_cast<float>(k);
    return Vector3(std::cos(angle), 0, std::sin(angle)) * 1.5f + Vector3(0, 2.5f, 0);
}

// Fired outwards at about 50 units per second, a little up or down.
struct Shot {
    Vector3 velocity;
    Vector3 angularVelocity;
};
// Other volleys fire the same packages in other directions, speeds and climbs.
Shot Fire(int k, long step, int volley) {
    const float angle = 0.7f * static_cast<float>(k) + 0.013f * static_cast<float>(step % 97) + 1.9f * static_cast<float>(volley);
    const float speed = 45.0f + static_cast<float>((k * 7 + step + 3 * volley) % 11);
    const float climb = 0.15f * static_cast<float>(((k + volley) % 5) - 2);
    return {glm::normalize(Vector3(std::cos(angle), climb, std::sin(angle))) * speed,
            Vector3(0.5f * static_cast<float>(k % 3), 1.0f, 0.0f)};
}

engine::GameObject* Box(const char* name, Vector3 position, Vector3 size, bool trigger) {
    engine::GameObject* object = engine::World::Get().CreateGameObject(name);
    object->transform().set_position(position);
    auto* collider = object->AddComponent<engine::BoxCollider>();
    collider->set_size(size);
    collider->set_isTrigger(trigger);
    return object;
}

struct FlightField {
    std::vector<engine::Rigidbody*> packages;
    std::vector<MomentCounter*> counters;
    long step = 0;
    int volley;

    explicit FlightField(int volleyNumber = 0) : volley(volleyNumber) {
        engine::FrameLoop::Reset();
        Box("Ground", kGround.position, kGround.size, false);
        for (int i = 0; i < kRings; ++i) {
            const Placed w = Wall(i);
            engine::GameObject* wall = Box("Wall", w.position, w.size, false);
            wall->transform().set_eulerAngles(Vector3(0, w.yawDegrees, 0));
            counters.push_back(wall->AddComponent<MomentCounter>());
            const Placed g = Goal(i);
            engine::GameObject* goal = Box("Goal", g.position, g.size, true);
            goal->transform().set_eulerAngles(Vector3(0, g.yawDegrees, 0));
            counters.push_back(goal->AddComponent<MomentCounter>());
        }
        for (int k = 0; k < kPackages; ++k) {
            engine::GameObject* parcel = Box("Package", Launch(k), kPackageSize, false);
            parcel->set_tag("Package");
            packages.push_back(parcel->AddComponent<engine::Rigidbody>());
            counters.push_back(parcel->AddComponent<MomentCounter>());
        }
        for (int k = 0; k < kPackages; ++k) Refire(k);
    }

    void Refire(int k) {
        engine::Rigidbody& body = *packages[static_cast<std::size_t>(k)];
        const Shot shot = Fire(k, step, volley);
        body.transform().set_position(Launch(k));
        body.set_velocity(shot.velocity);
        body.set_angularVelocity(shot.angularVelocity);
    }

    void Step() {
        for (int k = 0; k < kPackages; ++k)
            if ((step + k) % kRelaunchSteps == 0) Refire(k);
        engine::PhysicsWorld::Get().Step(kStep);
        ++step;
    }

    long Contacts() const {
        long total = 0;
        for (const MomentCounter* c : counters) total += c->contacts;
        return total;
    }
    long Triggers() const {
        long total = 0;
        for (const MomentCounter* c : counters) total += c->triggers;
        return total;
    }
};

void BM_PhysicsStep_50PackagesInFlight(benchmark::State& state) {
    FlightField field;
    for (int i = 0; i < 2 * kRelaunchSteps; ++i) field.Step();  // every package fired once from the ring
    const long contactsBefore = field.Contacts();
    const long triggersBefore = field.Triggers();
    for (auto _ : state) field.Step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["contacts_per_step"] = static_cast<double>(field.Contacts() - contactsBefore) / steps;
    state.counters["triggers_per_step"] = static_cast<double>(field.Triggers() - triggersBefore) / steps;
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_PhysicsStep_50PackagesInFlight)->Unit(benchmark::kMicrosecond);

// ---- the same scene on Bullet alone ------------------------------------------

btVector3 Bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }

btQuaternion Yaw(float degrees) {
    const engine::Quaternion q = glm::normalize(engine::Transform::EulerToQuaternion(Vector3(0, degrees, 0)));
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// A box of this size with the margin kept inside it, smaller for small boxes.
std::unique_ptr<btBoxShape> BoxShape(Vector3 size) {
    const Vector3 half = 0.5f * size;
    auto shape = std::make_unique<btBoxShape>(Bt(half));
    shape->setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
    return shape;
}

// Notes whether a swept box touches a volume on its way.
struct CrossingProbe final : btCollisionWorld::ConvexResultCallback {
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        hit = true;
        return 1.0f;
    }
};

// Whether two boxes overlap, by the same test Bullet's box pairs use.
struct OverlapProbe final : btDiscreteCollisionDetectorInterface::Result {
    bool hit = false;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar) override { hit = true; }
};

bool BoxesOverlap(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB) {
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    OverlapProbe probe;
    btBoxBoxDetector(&a, &b).getClosestPoints(input, probe, nullptr);
    return probe.hit;
}

// The dynamics world with the contacts its continuous collision detection
// predicted in view: they are guesses made before the move, not contacts.
class RawWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    const btAlignedObjectArray<btPersistentManifold*>& predicted() const { return m_predictiveManifolds; }
    bool Predicted(const btPersistentManifold* manifold) const {
        return m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(manifold)) <
               m_predictiveManifolds.size();
    }
};

class RawField {
public:
    explicit RawField(int volley = 0)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_), volley_(volley) {
        world_.setGravity(Bt(engine::PhysicsWorld::gravity()));
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs_);
        AddStatic(kGround, false);
        for (int i = 0; i < kRings; ++i) AddStatic(Wall(i), true);
        for (int i = 0; i < kRings; ++i) AddGoal(Goal(i));
        packageShape_ = BoxShape(kPackageSize);
        btVector3 inertia;
        packageShape_->calculateLocalInertia(1.0f, inertia);
        for (int k = 0; k < kPackages; ++k) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, packageShape_.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(Launch(k)));
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.05f;
            info.m_angularSleepingThreshold = 0.05f;
            auto body = std::make_unique<btRigidBody>(info);
            // Moving farther than its inscribed sphere's radius in a step, it is swept.
            body->setCcdMotionThreshold(0.2f);
            body->setCcdSweptSphereRadius(0.2f);
            Register(*body, true);
            world_.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            packages_.push_back(std::move(body));
        }
        stepStart_.resize(packages_.size());
        for (int k = 0; k < kPackages; ++k) Refire(k);
    }

    ~RawField() {
        for (auto& body : packages_) world_.removeRigidBody(body.get());
        for (auto& object : statics_) world_.removeCollisionObject(object.get());
        for (auto& goal : goals_) world_.removeCollisionObject(goal.ghost.get());
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    }

    void Step() {
        for (int k = 0; k < kPackages; ++k)
            if ((step_ + k) % kRelaunchSteps == 0) Refire(k);
        const float angularDrag = 1.0f / (1.0f + 0.05f * kStep);
        for (std::size_t k = 0; k < packages_.size(); ++k) {
            btRigidBody& body = *packages_[k];
            if (body.isActive()) body.setAngularVelocity(body.getAngularVelocity() * angularDrag);
            stepStart_[k] = body.getWorldTransform();
        }
        world_.stepSimulation(kStep, 0);
        CollectContacts();
        CollectTriggers();
        ++step_;
    }

    long contacts = 0;
    long triggers = 0;

private:
    struct Volume {
        std::unique_ptr<btGhostObject> ghost;
        std::unique_ptr<btBoxShape> shape;
        std::vector<int> inside;  // ids, sorted
    };
    struct PairTouch {
        std::uint64_t key;
        float closest;
        bool stopped;  // where a sweep stopped a fast box
    };

    int Id() const { return static_cast<int>(counted_.size()); }
    void Register(btCollisionObject& object, bool counted) {
        object.setUserIndex(Id());
        counted_.push_back(counted);
        objects_.push_back(&object);
    }
    static std::uint64_t Key(int a, int b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    }

    void AddStatic(const Placed& placed, bool counted) {
        shapes_.push_back(BoxShape(placed.size));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes_.back().get());
        object->setWorldTransform(btTransform(Yaw(placed.yawDegrees), Bt(placed.position)));
        object->setFriction(0.6f);
        Register(*object, counted);
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger);
        statics_.push_back(std::move(object));
    }

    void AddGoal(const Placed& placed) {
        Volume volume;
        volume.shape = BoxShape(placed.size);
        volume.ghost = std::make_unique<btGhostObject>();
        btGhostObject& ghost = *volume.ghost;
        ghost.setCollisionShape(volume.shape.get());
        ghost.setWorldTransform(btTransform(Yaw(placed.yawDegrees), Bt(placed.position)));
        ghost.setCollisionFlags(ghost.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost.setActivationState(DISABLE_DEACTIVATION);
        Register(ghost, true);
        world_.addCollisionObject(&ghost, btBroadphaseProxy::SensorTrigger,
                                  btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
        goals_.push_back(std::move(volume));
    }

    void Refire(int k) {
        btRigidBody& body = *packages_[static_cast<std::size_t>(k)];
        const Shot shot = Fire(k, step_, volley_);
        btTransform pose = body.getWorldTransform();
        pose.setOrigin(Bt(Launch(k)));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(Bt(shot.velocity));
        body.setAngularVelocity(Bt(shot.angularVelocity));
        body.activate(true);
    }

    int Listeners(int a, int b) const {
        return static_cast<int>(counted_[static_cast<std::size_t>(a)]) + static_cast<int>(counted_[static_cast<std::size_t>(b)]);
    }

    // A pair starts touching within 0.01 and stays touching while it has contact points.
    void CollectContacts() {
        pairs_.clear();
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
            const int count = manifold->getNumContacts();
            if (count == 0) continue;
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            if (!a->hasContactResponse() || !b->hasContactResponse() || world_.Predicted(manifold)) continue;
            float closest = manifold->getContactPoint(0).getDistance();
            for (int p = 1; p < count; ++p) closest = std::min(closest, manifold->getContactPoint(p).getDistance());
            pairs_.push_back({Key(a->getUserIndex(), b->getUserIndex()), closest, false});
        }
        AddStoppedContacts();
        std::sort(pairs_.begin(), pairs_.end(), [](const PairTouch& x, const PairTouch& y) { return x.key < y.key; });
        touchingNext_.clear();
        stoppedNext_.clear();
        for (std::size_t i = 0; i < pairs_.size();) {
            float closest = pairs_[i].closest;
            bool stopped = pairs_[i].stopped;
            std::size_t end = i + 1;
            for (; end < pairs_.size() && pairs_[end].key == pairs_[i].key; ++end) {
                closest = std::min(closest, pairs_[end].closest);
                stopped = stopped || pairs_[end].stopped;
            }
            const std::uint64_t key = pairs_[i].key;
            if (stopped && closest <= 0.01f) stoppedNext_.push_back(key);
            const bool was = std::binary_search(touching_.begin(), touching_.end(), key);
            if (was || closest <= 0.01f) touchingNext_.push_back(key);
            if (!was && closest <= 0.01f)
                contacts += Listeners(static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffu));
            i = end;
        }
        // A stopped pair stays touching while it has points or the two boxes stay that close.
        const std::size_t withPoints = touchingNext_.size();
        for (std::uint64_t key : stopped_) {
            if (std::find(stoppedNext_.begin(), stoppedNext_.end(), key) != stoppedNext_.end()) continue;
            if (!std::binary_search(touchingNext_.begin(), touchingNext_.begin() + static_cast<std::ptrdiff_t>(withPoints),
                                    key)) {
                if (!StillClose(key)) continue;
                touchingNext_.push_back(key);
            }
            stoppedNext_.push_back(key);
        }
        std::sort(touchingNext_.begin(), touchingNext_.end());
        touching_.swap(touchingNext_);
        stopped_.swap(stoppedNext_);
    }

    // A box that a sweep held back ends the step against what it met, before
    // Bullet has a contact point there: its predicted contact is measured again
    // from where the box ended.
    void AddStoppedContacts() {
        const auto& predicted = world_.predicted();
        for (int i = 0; i < predicted.size(); ++i) {
            const btPersistentManifold* manifold = predicted[i];
            if (manifold->getNumContacts() == 0) continue;
            const btCollisionObject* mover = manifold->getBody0();
            const btCollisionObject* other = manifold->getBody1();
            const btManifoldPoint& point = manifold->getContactPoint(0);
            const btVector3 meeting = other->getWorldTransform() * point.m_localPointB;
            const float gap = (mover->getWorldTransform().getOrigin() - meeting).dot(point.m_normalWorldOnB);
            if (gap <= 0.01f) pairs_.push_back({Key(mover->getUserIndex(), other->getUserIndex()), gap, true});
        }
    }

    bool StillClose(std::uint64_t key) const {
        const btCollisionObject& a = *objects_[static_cast<std::size_t>(key >> 32)];
        const btCollisionObject& b = *objects_[static_cast<std::size_t>(key & 0xffffffffu)];
        btVector3 minA, maxA, minB, maxB;
        a.getCollisionShape()->getAabb(a.getWorldTransform(), minA, maxA);
        b.getCollisionShape()->getAabb(b.getWorldTransform(), minB, maxB);
        const btVector3 reach(0.01f, 0.01f, 0.01f);
        return TestAabbAgainstAabb2(minA - reach, maxA + reach, minB, maxB);
    }

    // Inside after the step: the volume's overlapping pairs, tested at the new
    // poses. Entered: inside now and not before, or passed through on the way.
    void CollectTriggers() {
        const int firstPackage = packages_.front()->getUserIndex();
        for (Volume& volume : goals_) {
            btGhostObject& ghost = *volume.ghost;
            now_.clear();
            for (int i = 0; i < ghost.getNumOverlappingObjects(); ++i) {
                const btCollisionObject* other = ghost.getOverlappingObject(i);
                const int id = other->getUserIndex();
                if (id < firstPackage) continue;
                if (BoxesOverlap(*volume.shape, ghost.getWorldTransform(), *packageShape_, other->getWorldTransform()))
                    now_.push_back(id);
            }
            entered_ = now_;
            const btBroadphaseProxy& proxy = *ghost.getBroadphaseHandle();
            for (std::size_t k = 0; k < packages_.size(); ++k) {
                const btTransform& end = packages_[k]->getWorldTransform();
                const btVector3& from = stepStart_[k].getOrigin();
                if ((end.getOrigin() - from).length() <= 0.2f) continue;
                const float reach = glm::length(0.5f * kPackageSize);
                btVector3 pathMin = from, pathMax = from;
                pathMin.setMin(end.getOrigin());
                pathMax.setMax(end.getOrigin());
                pathMin -= btVector3(reach, reach, reach);
                pathMax += btVector3(reach, reach, reach);
                if (!TestAabbAgainstAabb2(pathMin, pathMax, proxy.m_aabbMin, proxy.m_aabbMax)) continue;
                CrossingProbe probe;
                btCollisionWorld::objectQuerySingle(packageShape_.get(), stepStart_[k], end, &ghost, volume.shape.get(),
                                                    ghost.getWorldTransform(), probe, 0.0f);
                if (probe.hit) entered_.push_back(packages_[k]->getUserIndex());
            }
            std::sort(now_.begin(), now_.end());
            std::sort(entered_.begin(), entered_.end());
            entered_.erase(std::unique(entered_.begin(), entered_.end()), entered_.end());
            for (int id : entered_)
                if (!std::binary_search(volume.inside.begin(), volume.inside.end(), id))
                    triggers += Listeners(ghost.getUserIndex(), id);
            volume.inside.swap(now_);
        }
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    RawWorld world_;
    btGhostPairCallback ghostPairs_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<Volume> goals_;
    std::unique_ptr<btBoxShape> packageShape_;
    std::vector<std::unique_ptr<btRigidBody>> packages_;
    std::vector<btTransform> stepStart_;
    std::vector<bool> counted_;  // by id: its object counts the moments it hears
    std::vector<const btCollisionObject*> objects_;  // by id
    std::vector<PairTouch> pairs_;
    std::vector<std::uint64_t> touching_;
    std::vector<std::uint64_t> touchingNext_;
    std::vector<std::uint64_t> stopped_;  // touching since a sweep stopped one of the two
    std::vector<std::uint64_t> stoppedNext_;
    std::vector<int> now_;
    std::vector<int> entered_;
    long step_ = 0;
    int volley_;
};

void BM_RawBulletStep_50PackagesInFlight(benchmark::State& state) {
    RawField field;
    for (int i = 0; i < 2 * kRelaunchSteps; ++i) field.Step();
    const long contactsBefore = field.contacts;
    const long triggersBefore = field.triggers;
    for (auto _ : state) field.Step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["contacts_per_step"] = static_cast<double>(field.contacts - contactsBefore) / steps;
    state.counters["triggers_per_step"] = static_cast<double>(field.triggers - triggersBefore) / steps;
}
BENCHMARK(BM_RawBulletStep_50PackagesInFlight)->Unit(benchmark::kMicrosecond);

// This thread's CPU time: on a busy machine it is steadier than the clock on the wall.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

template <class Field>
double MicrosecondsPerStep(Field& field, int steps) {
    const double start = ThreadMicroseconds();
    for (int i = 0; i < steps; ++i) field.Step();
    return (ThreadMicroseconds() - start) / steps;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// Both fields stepped in alternating rounds of 200 steps, so that a busy
// machine slows both alike; the medians of the rounds' CPU time per step are
// reported. The argument is the volley: 0 is the one above, the others fire
// otherwise.
void BM_GameOverRaw(benchmark::State& state) {
    const int volley = static_cast<int>(state.range(0));
    FlightField game(volley);
    RawField raw(volley);
    for (int i = 0; i < 2 * kRelaunchSteps; ++i) {
        game.Step();
        raw.Step();
    }
    const long gameMoments = game.Contacts() + game.Triggers();
    const long rawMoments = raw.contacts + raw.triggers;
    std::vector<double> gameTimes, rawTimes, ratios;
    for (auto _ : state) {
        const double g = MicrosecondsPerStep(game, 200);
        const double r = MicrosecondsPerStep(raw, 200);
        gameTimes.push_back(g);
        rawTimes.push_back(r);
        ratios.push_back(g / r);
    }
    state.counters["game_us"] = Median(gameTimes);
    state.counters["raw_us"] = Median(rawTimes);
    state.counters["game_over_raw"] = Median(ratios);
    // Both hear about as many moments: their paths differ only by rounding.
    const double steps = 200.0 * static_cast<double>(state.iterations());
    state.counters["game_moments_per_step"] = static_cast<double>(game.Contacts() + game.Triggers() - gameMoments) / steps;
    state.counters["raw_moments_per_step"] = static_cast<double>(raw.contacts + raw.triggers - rawMoments) / steps;
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_GameOverRaw)->Arg(0)->Arg(1)->Arg(2)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
