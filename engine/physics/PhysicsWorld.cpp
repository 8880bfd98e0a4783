/*
 * Owns the 3D and 2D scenes and drives both from the world's physics step hook, which is set on
 * construction and cleared on destruction.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Box2DScene.h"
#include "engine/physics/BulletScene.h"

namespace engine {

namespace physics_detail {
// Defined here because the header only forward-declares the scenes, and deleting one needs its
// complete type.
void SceneDeleter::operator()(Scene3D* scene) const { delete scene; }
void SceneDeleter::operator()(Scene2D* scene) const { delete scene; }
}  // namespace physics_detail

PhysicsWorld::PhysicsWorld()
    : world_(&World::Get()),
      scene3D_(new physics_detail::Scene3D()),
      scene2D_(new physics_detail::Scene2D()) {
    // The lambda captures this, so the hook must not outlive the object; the destructor clears it.
    world_->hooks().physicsStep = [this](float deltaTime) { Step(deltaTime); };
}

// Runs while the world tears itself down, after its objects are gone.
PhysicsWorld::~PhysicsWorld() { world_->hooks().physicsStep = nullptr; }

PhysicsWorld& PhysicsWorld::Get() { return World::Get().Extension<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find() { return World::Get().FindExtension<PhysicsWorld>(); }

void PhysicsWorld::Step(float deltaTime) {
    scene3D_->Step(deltaTime);
    scene2D_->Step(deltaTime);
}

std::size_t PhysicsWorld::collisionObjectCount() const { return scene3D_->collisionObjectCount(); }
std::size_t PhysicsWorld::body2DCount() const { return scene2D_->bodyCount(); }

}  // namespace engine
