#pragma once
// Private to engine/physics: the 2D simulation on Box2D. Nothing outside this
// directory includes it (the game never sees Box2D).

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::physics_detail {

class Scene2D;

struct Pose2D {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose2D& other) const {
        return position == other.position && rotation == other.rotation;
    }
};

struct BodyEntry2D {
    Scene2D* scene = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    std::uint32_t serial = 0;
    b2Body* body = nullptr;
    bool kinematic = false;
    float mass = 1.0f;
    bool massDirty = true;
    Pose2D written;  // the transform's pose as this body last saw or wrote it
    Vector2 velocityBefore{0.0f};
    bool writeTarget = false;
    Vector2 target{0.0f};
};

struct ColliderEntry2D {
    Scene2D* scene = nullptr;
    Collider2D* collider = nullptr;
    std::uint32_t serial = 0;
    bool built = false;
    BodyEntry2D* owner = nullptr;
    bool trigger = false;
    Vector2 halfExtents{0.0f};
    Vector2 center{0.0f};  // in the owner's frame, or world for a static collider
    float angle = 0.0f;    // radians, likewise
    b2Body* staticBody = nullptr;  // a static collider's own body
    b2Fixture* fixture = nullptr;
};

class Scene2D {
public:
    Scene2D();
    ~Scene2D();

    void Add(Rigidbody2D& rigidbody);
    void Remove(Rigidbody2D& rigidbody);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

    void Step(float deltaTime);
    std::size_t bodyCount() const { return static_cast<std::size_t>(world_->GetBodyCount()); }

    static void PushVelocity(Rigidbody2D& rigidbody);
    static void PushSettings(Rigidbody2D& rigidbody);

private:
    struct Touch;
    struct PendingEvent;

    static BodyEntry2D* FindOwner(const Collider2D& collider);
    static bool TakesPart(const Ref<Collider2D>& collider, std::uint32_t serial);
    void Sync(float deltaTime);
    void CreateBody(BodyEntry2D& entry);
    void ApplyMass(BodyEntry2D& entry);
    void DestroyFixture(ColliderEntry2D& entry);
    void BuildFixture(ColliderEntry2D& entry);
    void WriteBack();
    void CollectContacts(std::vector<PendingEvent>& events);
    void Deliver(const std::vector<PendingEvent>& events);

    std::unique_ptr<b2World> world_;
    std::vector<std::unique_ptr<BodyEntry2D>> bodies_;
    std::vector<std::unique_ptr<ColliderEntry2D>> colliders_;
    std::uint32_t nextSerial_ = 1;
    std::vector<std::uint64_t> touching_;
    std::vector<std::uint64_t> touchingNext_;
    std::vector<Touch> touchScratch_;
};

}  // namespace engine::physics_detail
