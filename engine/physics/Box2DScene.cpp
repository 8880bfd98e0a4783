/*
 * Runs the 2D physics step on a Box2D world and keeps it in line with the game's transforms.
 * Components register as entries; a step then pushes component and transform state into Box2D,
 * simulates, writes poses back, and reports collider pairs that have begun to touch. Bodies,
 * fixtures and static bodies are built lazily during the step, so registering a component only
 * records it. Serial numbers identify registrations, order the contact pairs and let delivery
 * notice a collider that was removed in the meantime. Game code is called last, once the
 * simulation's own lists are no longer being walked.
 */
#include "engine/physics/Box2DScene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LocalFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::physics_detail {
namespace {

// Keeps a flat or zero-sized collider from becoming a degenerate polygon, which Box2D cannot use.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kFriction = 0.4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kPi = 3.14159265358979f;

b2Vec2 ToB2(Vector2 v) { return b2Vec2(v.x, v.y); }
Vector2 FromB2(const b2Vec2& v) { return Vector2(v.x, v.y); }

// The angle of a rotation about the world's z axis, from +x towards +y.
float AngleOf(const Quaternion& rotation) {
    const Vector3 x = rotation * Vector3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

// Brings an angle difference into -pi to pi so that a turn takes the short way: 3.5 becomes about
// -2.78.
float WrapAngle(float radians) {
    while (radians > kPi) radians -= 2.0f * kPi;
    while (radians < -kPi) radians += 2.0f * kPi;
    return radians;
}

Pose2D PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }


// The first serial fills the high 32 bits, so sorting by key sorts by first serial, then second,
// and (2, 5) differs from (5, 2). Callers put the lower serial first.
std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

}  // namespace

// A touching pair within one collection pass. The raw pointers hold only until the next change to
// the world or the entries, so they are not kept for delivery.
struct Scene2D::Touch {
    std::uint64_t key;
    ColliderEntry2D* a;  // the lower serial
    ColliderEntry2D* b;
    b2Contact* contact;
};

// What delivery needs once game code may have removed either side: references and serials to check
// again, with velocities and contact points copied out of Box2D.
struct Scene2D::PendingEvent {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    std::uint32_t serialA = 0;
    std::uint32_t serialB = 0;
    Ref<Rigidbody2D> bodyA;
    Ref<Rigidbody2D> bodyB;
    Vector2 velocityA{0.0f};
    Vector2 velocityB{0.0f};
    std::vector<ContactPoint2D> pointsForA;
};

Scene2D::Scene2D() : world_(std::make_unique<b2World>(ToB2(PhysicsWorld::gravity2D()))) {
    touching_.reserve(64);
    touchingNext_.reserve(64);
    touchScratch_.reserve(64);
}

Scene2D::~Scene2D() {
    // Components can outlive the scene, so their links to the entries are cut before the entries
    // go.
    for (auto& c : colliders_) c->collider->entry_ = nullptr;
    for (auto& b : bodies_) b->rigidbody->entry_ = nullptr;
    world_.reset();  // takes every body and fixture with it
}

// ---- registration ----------------------------------------------------------

BodyEntry2D* Scene2D::FindOwner(const Collider2D& collider) {
    // The nearest registered body wins, starting at the collider's own object. A body without an
    // entry is passed over and the search goes on upwards.
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        if (Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>())
            if (rb->entry_) return rb->entry_;
    return nullptr;
}

void Scene2D::Add(Rigidbody2D& rigidbody) {
    if (rigidbody.entry_) return;
    auto entry = std::make_unique<BodyEntry2D>();
    entry->scene = this;
    entry->rigidbody = &rigidbody;
    entry->serial = nextSerial_++;
    rigidbody.entry_ = entry.get();
    bodies_.push_back(std::move(entry));
}

void Scene2D::Remove(Rigidbody2D& rigidbody) {
    BodyEntry2D* entry = rigidbody.entry_;
    if (!entry) return;
    // Colliders carried by this body lose their fixtures when it is destroyed. Clearing built
    // makes the next Sync attach them to another body or make them static.
    for (auto& c : colliders_) {
        if (c->owner != entry) continue;
        c->fixture = nullptr;  // goes with the body
        c->owner = nullptr;
        c->built = false;
    }
    if (entry->body) {
        // Hand the velocities back to the component, in degrees for the spin, so that CreateBody
        // can resume from them if the body is registered again.
        rigidbody.velocity_ = FromB2(entry->body->GetLinearVelocity());
        rigidbody.angularVelocity_ = entry->body->GetAngularVelocity() * 180.0f / kPi;
        world_->DestroyBody(entry->body);
    }
    rigidbody.entry_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == entry; }));
}

void Scene2D::Add(Collider2D& collider) {
    if (collider.entry_) return;
    auto entry = std::make_unique<ColliderEntry2D>();
    entry->scene = this;
    entry->collider = &collider;
    entry->serial = nextSerial_++;
    collider.entry_ = entry.get();
    colliders_.push_back(std::move(entry));
}

void Scene2D::Remove(Collider2D& collider) {
    ColliderEntry2D* entry = collider.entry_;
    if (!entry) return;
    // The fixture's user data points at the entry, so it has to go before the entry is erased.
    DestroyFixture(*entry);
    collider.entry_ = nullptr;
    colliders_.erase(
        std::find_if(colliders_.begin(), colliders_.end(), [&](const auto& c) { return c.get() == entry; }));
}

// ---- values pushed from the component -------------------------------------

void Scene2D::PushVelocity(Rigidbody2D& rigidbody) {
    BodyEntry2D* entry = rigidbody.entry_;
    // Before the body exists the values just wait on the component for CreateBody. A kinematic
    // body's velocity is worked out from its target in Sync instead.
    if (!entry || !entry->body || entry->kinematic) return;
    entry->body->SetLinearVelocity(ToB2(rigidbody.velocity_));
    entry->body->SetAngularVelocity(rigidbody.angularVelocity_ * kPi / 180.0f);
    entry->body->SetAwake(true);
}

void Scene2D::PushSettings(Rigidbody2D& rigidbody) {
    BodyEntry2D* entry = rigidbody.entry_;
    if (!entry || !entry->body) return;
    entry->body->SetLinearDamping(rigidbody.drag_);
    entry->body->SetAngularDamping(rigidbody.angularDrag_);
    entry->body->SetGravityScale(rigidbody.gravityScale_);
    entry->body->SetAwake(true);
}

// ---- building --------------------------------------------------------------

void Scene2D::CreateBody(BodyEntry2D& entry) {
    Rigidbody2D& rb = *entry.rigidbody;
    const Transform& t = rb.transform();
    b2BodyDef def;
    def.type = rb.isKinematic_ ? b2_kinematicBody : b2_dynamicBody;
    def.position = b2Vec2(t.position().x, t.position().y);
    def.angle = AngleOf(t.rotation());
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    if (!rb.isKinematic_) {
        def.linearVelocity = ToB2(rb.velocity_);
        def.angularVelocity = rb.angularVelocity_ * kPi / 180.0f;
    }
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&entry);
    entry.body = world_->CreateBody(&def);
    entry.kinematic = rb.isKinematic_;
    entry.massDirty = true;
    // Recording the starting pose keeps Sync from taking it for a move made by game code.
    entry.written = PoseOf(t);
}

// Scales the mass Box2D derives from the fixtures to the component's mass, keeping the centre and
// the distribution. A 2 by 1 box at density 1 has mass 2; for a mass of 6 the ratio is 3, so the
// inertia triples as well.
void Scene2D::ApplyMass(BodyEntry2D& entry) {
    entry.mass = entry.rigidbody->mass_;
    entry.massDirty = false;
    if (entry.kinematic) return;
    // Start again from the fixtures, or the ratio would be taken against the mass set last time.
    entry.body->ResetMassData();
    b2MassData data;
    entry.body->GetMassData(&data);
    if (data.mass > 0.0f) {
        const float ratio = entry.mass / data.mass;
        data.I *= ratio;
        data.mass = entry.mass;
    } else {
        data.mass = entry.mass;
        data.center = b2Vec2(0.0f, 0.0f);
        data.I = entry.mass / 6.0f;  // a unit square's
    }
    entry.body->SetMassData(&data);
}

void Scene2D::DestroyFixture(ColliderEntry2D& entry) {
    // A carried fixture is removed from its owner's body, which changes the mass; a static one
    // goes with its own body below.
    if (entry.owner) {
        if (entry.fixture && entry.owner->body) entry.owner->body->DestroyFixture(entry.fixture);
        entry.owner->massDirty = true;
    }
    if (entry.staticBody) world_->DestroyBody(entry.staticBody);
    entry.staticBody = nullptr;
    entry.fixture = nullptr;
    entry.owner = nullptr;
}

void Scene2D::BuildFixture(ColliderEntry2D& entry) {
    b2PolygonShape shape;
    b2Body* body = nullptr;
    if (entry.owner) {
        body = entry.owner->body;
        // A carried box has its offset baked into the shape, so moving it within the body means a
        // new fixture. A static box sits at its body's origin and can be moved by transform alone.
        shape.SetAsBox(entry.halfExtents.x, entry.halfExtents.y, ToB2(entry.center), entry.angle);
        entry.owner->massDirty = true;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(entry.center);
        def.angle = entry.angle;
        entry.staticBody = world_->CreateBody(&def);
        body = entry.staticBody;
        shape.SetAsBox(entry.halfExtents.x, entry.halfExtents.y);
    }
    b2FixtureDef fixture;
    fixture.shape = &shape;
    // The density only sets how mass is spread over the fixtures; ApplyMass scales the total.
    fixture.density = 1.0f;
    fixture.friction = kFriction;
    fixture.isSensor = entry.trigger;
    fixture.userData.pointer = reinterpret_cast<std::uintptr_t>(&entry);
    entry.fixture = body->CreateFixture(&fixture);
}

// ---- the step ---------------------------------------------------------------

void Scene2D::Sync(float deltaTime) {
    // Bodies come first because BuildFixture needs the owner's body to exist. A change of type
    // also marks the mass dirty, since Box2D recomputes it then.
    for (auto& b : bodies_) {
        Rigidbody2D& rb = *b->rigidbody;
        if (!b->body) {
            CreateBody(*b);
        } else if (rb.isKinematic_ != b->kinematic) {
            b->body->SetType(rb.isKinematic_ ? b2_kinematicBody : b2_dynamicBody);
            b->kinematic = rb.isKinematic_;
            b->massDirty = true;
        }
        if (rb.mass_ != b->mass) b->massDirty = true;
    }

    for (auto& c : colliders_) {
        Collider2D& collider = *c->collider;
        BodyEntry2D* owner = FindOwner(collider);
        const Transform& t = collider.transform();
        const Vector3 scale = glm::abs(t.lossyScale());
        // A size of (2, 0) at scale 3 gives half extents of (3, 0.005).
        const Vector2 half = glm::max(0.5f * glm::abs(collider.localSize()) * Vector2(scale.x, scale.y),
                                      Vector2(kMinHalfExtent));
        Vector2 center;
        float angle;
        if (owner) {
            Vector3 local;
            Quaternion rotation;
            PoseInAncestor(t, owner->rigidbody->transform(), Vector3(collider.offset_, 0.0f), local, rotation);
            center = Vector2(local.x, local.y);
            angle = AngleOf(rotation);
        } else {
            const Vector3 worldCenter = t.TransformPoint(Vector3(collider.offset_, 0.0f));
            center = Vector2(worldCenter.x, worldCenter.y);
            angle = AngleOf(t.rotation());
        }
        const bool trigger = collider.isTrigger_;
        const bool moved = center != c->center || angle != c->angle;
        if (!c->built || owner != c->owner || trigger != c->trigger || half != c->halfExtents ||
            (owner && moved)) {
            // This must run before the new owner is stored: it detaches the fixture from the old
            // one.
            DestroyFixture(*c);
            c->owner = owner;
            c->trigger = trigger;
            c->halfExtents = half;
            c->center = center;
            c->angle = angle;
            c->built = true;
            BuildFixture(*c);
        } else if (!owner && moved) {
            // The shape is unchanged, so moving the static body is enough.
            c->center = center;
            c->angle = angle;
            c->staticBody->SetTransform(ToB2(center), angle);
        }
    }

    for (auto& b : bodies_) {
        Rigidbody2D& rb = *b->rigidbody;
        b2Body& body = *b->body;
        // Fixtures built or destroyed above have altered the mass, so it is settled only now,
        // before impulses are applied.
        if (b->massDirty) ApplyMass(*b);
        const Transform& t = rb.transform();
        const Pose2D current = PoseOf(t);
        if (b->kinematic) {
            Vector2 target(current.position.x, current.position.y);
            b->writeTarget = rb.hasMovePosition_;
            if (rb.hasMovePosition_) target = rb.movePosition_;
            b->target = target;
            // The velocity that reaches the target in exactly one step: from 1 to 1.5 in 0.02 s is
            // 25 units per second. This needs a deltaTime above zero.
            const Vector2 velocity = (target - FromB2(body.GetPosition())) / deltaTime;
            body.SetLinearVelocity(ToB2(velocity));
            // From 3.1 to -3.1 radians the plain difference is -6.2; wrapped, it is a turn of
            // about 0.08.
            body.SetAngularVelocity(WrapAngle(AngleOf(current.rotation) - body.GetAngle()) / deltaTime);
            b->velocityBefore = velocity;
        } else {
            // A pose other than the one last written means game code moved the transform, so the
            // body jumps there. The comparison is exact.
            if (!(current == b->written)) {
                body.SetTransform(b2Vec2(current.position.x, current.position.y), AngleOf(current.rotation));
                body.SetAwake(true);
                b->written = current;
            }
            if (rb.hasMovePosition_) {
                body.SetTransform(ToB2(rb.movePosition_), body.GetAngle());
                body.SetAwake(true);
            }
            // A force acts over the coming step, while an impulse changes the velocity at once, so
            // velocityBefore includes the impulse but not the force.
            if (rb.pendingForce_ != Vector2(0.0f)) body.ApplyForceToCenter(ToB2(rb.pendingForce_), true);
            if (rb.pendingImpulse_ != Vector2(0.0f)) body.ApplyLinearImpulseToCenter(ToB2(rb.pendingImpulse_), true);
            b->velocityBefore = FromB2(body.GetLinearVelocity());
        }
        // Requests count for one step; left in place, they would be applied again in the next.
        rb.pendingForce_ = rb.pendingImpulse_ = Vector2(0.0f);
        rb.hasMovePosition_ = false;
    }
}

void Scene2D::WriteBack() {
    for (auto& b : bodies_) {
        Transform& t = b->rigidbody->transform();
        const b2Body& body = *b->body;
        if (b->kinematic) {
            // Without a requested move the transform already leads and the body follows, so there
            // is nothing to write.
            if (!b->writeTarget) {
                b->written = PoseOf(t);
                continue;
            }
            const Vector3 p = t.position();
            t.set_position(Vector3(b->target, p.z));
            b->writeTarget = false;
        } else {
            // A sleeping body has not moved, so its transform is left alone.
            if (!body.IsAwake()) continue;
            const Vector3 p = t.position();
            t.set_position(Vector3(body.GetPosition().x, body.GetPosition().y, p.z));
            t.set_rotation(glm::angleAxis(body.GetAngle(), Vector3(0.0f, 0.0f, 1.0f)));
        }
        // Read back from the transform rather than from Box2D, because Sync compares exactly and a
        // rounding difference would look like a move by game code.
        b->written = PoseOf(t);
    }
}

void Scene2D::CollectContacts(std::vector<PendingEvent>& events) {
    touchScratch_.clear();
    for (b2Contact* contact = world_->GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        b2Fixture* fixtureA = contact->GetFixtureA();
        b2Fixture* fixtureB = contact->GetFixtureB();
        if (fixtureA->IsSensor() || fixtureB->IsSensor()) continue;
        auto* a = reinterpret_cast<ColliderEntry2D*>(fixtureA->GetUserData().pointer);
        auto* b = reinterpret_cast<ColliderEntry2D*>(fixtureB->GetUserData().pointer);
        if (!a || !b) continue;
        // Box2D may list the fixtures either way round; ordering by serial gives a pair the same
        // key in every step.
        if (a->serial > b->serial) std::swap(a, b);
        touchScratch_.push_back({PairKey(a->serial, b->serial), a, b, contact});
    }
    std::sort(touchScratch_.begin(), touchScratch_.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });

    touchingNext_.clear();
    for (const Touch& touch : touchScratch_) {
        // Equal keys are adjacent after the sort, so a pair is handled once.
        if (!touchingNext_.empty() && touchingNext_.back() == touch.key) continue;
        touchingNext_.push_back(touch.key);
        // Already touching after the previous step: the key is kept, but no new event is raised.
        if (std::binary_search(touching_.begin(), touching_.end(), touch.key)) continue;

        PendingEvent event;
        event.a = Ref<Collider2D>(touch.a->collider);
        event.b = Ref<Collider2D>(touch.b->collider);
        event.serialA = touch.a->serial;
        event.serialB = touch.b->serial;
        if (touch.a->owner) {
            event.bodyA = Ref<Rigidbody2D>(touch.a->owner->rigidbody);
            event.velocityA = touch.a->owner->velocityBefore;
        }
        if (touch.b->owner) {
            event.bodyB = Ref<Rigidbody2D>(touch.b->owner->rigidbody);
            event.velocityB = touch.b->owner->velocityBefore;
        }
        b2WorldManifold manifold;
        touch.contact->GetWorldManifold(&manifold);
        // Box2D's normal points from fixture A to fixture B.
        const bool aIsFixtureA = reinterpret_cast<ColliderEntry2D*>(touch.contact->GetFixtureA()->GetUserData().pointer) == touch.a;
        // Listeners on a's side get a normal pointing from b to a, whichever fixture Box2D put
        // first.
        const Vector2 towardsA = aIsFixtureA ? -FromB2(manifold.normal) : FromB2(manifold.normal);
        for (int i = 0; i < touch.contact->GetManifold()->pointCount; ++i) {
            ContactPoint2D point;
            point.point = FromB2(manifold.points[i]);
            point.normal = towardsA;
            point.separation = manifold.separations[i];
            point.collider = touch.b->collider;
            point.otherCollider = touch.a->collider;
            event.pointsForA.push_back(point);
        }
        events.push_back(std::move(event));
    }
    // The keys were added in sorted order, as the next step's binary search requires. A pair that
    // has parted is absent and will be reported when it touches again.
    touching_.swap(touchingNext_);
}

// The serial tells a collider that was removed and added again from the registration that made the
// contact.
bool Scene2D::TakesPart(const Ref<Collider2D>& collider, std::uint32_t serial) {
    const Collider2D* c = collider.get();
    return c && c->entry_ && c->entry_->serial == serial;
}

namespace {
void ForEachListener(Collider2D& collider, const Ref<Rigidbody2D>& body, const std::function<void(GameObject&)>& visit) {
    Ref<GameObject> own(&collider.gameObject());
    Ref<GameObject> carrier(body ? &body->gameObject() : nullptr);
    // The collider's own object hears first, then the body's object if that is a different one, so
    // no object is told twice for one side.
    visit(*own);
    if (carrier && carrier.get() != own.get()) visit(*carrier);
}
}  // namespace

void Scene2D::Deliver(const std::vector<PendingEvent>& events) {
    World& world = World::Get();
    for (const PendingEvent& event : events) {
        // An earlier delivery may have removed either collider. The references are tested again
        // before each call below, since a listener can destroy one midway.
        if (!TakesPart(event.a, event.serialA) || !TakesPart(event.b, event.serialB)) continue;
        {
            // The velocity is the other side's relative to the listener's: with a at 3 and b at -1
            // along x, a is told -4 and b is told 4.
            const Collision2D forA(*event.b, *event.a, event.bodyB.get(), event.bodyA.get(),
                                   event.velocityB - event.velocityA, event.pointsForA);
            ForEachListener(*event.a, event.bodyA, [&](GameObject& o) {
                if (event.a && event.b) world.DeliverCollision2D(o, forA);
            });
        }
        if (!event.a || !event.b) continue;
        // The same points seen from b: normals reversed and the two colliders exchanged.
        std::vector<ContactPoint2D> pointsForB = event.pointsForA;
        for (ContactPoint2D& p : pointsForB) {
            p.normal = -p.normal;
            std::swap(p.collider, p.otherCollider);
        }
        const Collision2D forB(*event.a, *event.b, event.bodyA.get(), event.bodyB.get(),
                               event.velocityA - event.velocityB, std::move(pointsForB));
        ForEachListener(*event.b, event.bodyB, [&](GameObject& o) {
            if (event.a && event.b) world.DeliverCollision2D(o, forB);
        });
    }
}

// The order matters: Sync records velocities before the solver changes them, contacts are read
// from the finished step, and listeners run last because they may add or remove components.
void Scene2D::Step(float deltaTime) {
    if (bodies_.empty() && colliders_.empty()) return;
    Sync(deltaTime);
    world_->Step(deltaTime, kVelocityIterations, kPositionIterations);
    WriteBack();
    std::vector<PendingEvent> events;
    CollectContacts(events);
    if (!events.empty()) Deliver(events);
}

}  // namespace engine::physics_detail
