#pragma once
// The physics of one world: the 3D simulation (rigid bodies, box colliders,
// triggers) and the 2D one, both advanced in the world's fixed step. It is
// made when the first collider or body is enabled and dies with the world.
//
// Each step: bodies and colliders enabled since the last step are built; moved
// transforms are carried to their bodies; the simulation advances; dynamic
// bodies write their poses back; then the pairs that began touching in this
// step (contacts) and the colliders that entered a trigger are delivered to
// the components of both objects, in a fixed order, so that runs with the
// same frame times give the same results.

#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

namespace physics_detail {
class Scene3D;
class Scene2D;
struct SceneDeleter {
    void operator()(Scene3D* scene) const;
    void operator()(Scene2D* scene) const;
};
}  // namespace physics_detail

class PhysicsWorld final : public WorldExtension {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current world's physics, made on first use.
    static PhysicsWorld& Get();
    // The current world's physics, or null when nothing physical exists yet.
    static PhysicsWorld* Find();

    static Vector3 gravity() { return Vector3(0.0f, -9.81f, 0.0f); }
    static Vector2 gravity2D() { return Vector2(0.0f, -9.81f); }

    // One fixed step (installed as the world's physics step).
    void Step(float deltaTime);

    // What the simulations hold right now (built bodies, static colliders and
    // trigger volumes), for diagnostics and tests.
    std::size_t collisionObjectCount() const;
    std::size_t body2DCount() const;

    physics_detail::Scene3D& scene3D() { return *scene3D_; }
    physics_detail::Scene2D& scene2D() { return *scene2D_; }

private:
    World* world_;
    std::unique_ptr<physics_detail::Scene3D, physics_detail::SceneDeleter> scene3D_;
    std::unique_ptr<physics_detail::Scene2D, physics_detail::SceneDeleter> scene2D_;
};

}  // namespace engine
