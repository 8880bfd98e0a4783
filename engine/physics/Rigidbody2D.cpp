/*
 * Component side of a 2D body. Reads come from the Box2D body as soon as one exists, otherwise
 * from the stored fields or the transform. Velocity, drag and gravity scale are stored and then
 * pushed to the scene, a new mass is only stored, and forces and moves wait in pending fields.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/Box2DScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
using physics_detail::Scene2D;
constexpr float kMinMass = 1e-7f;
// Box2D works in radians and this component in degrees, so a body turning at 3.14159 rad/s reads
// as about 180.
constexpr float kDegreesPerRadian = 57.2957795f;
}  // namespace

void Rigidbody2D::Describe(reflect::Fields<Rigidbody2D>& f) {
    f.property("mass", &Rigidbody2D::mass, &Rigidbody2D::set_mass)
        .property("drag", &Rigidbody2D::drag, &Rigidbody2D::set_drag)
        .property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::set_angularDrag)
        .property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::set_gravityScale)
        .property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::set_isKinematic);
}

Rigidbody2D::~Rigidbody2D() {
    if (entry_) entry_->scene->Remove(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().scene2D().Add(*this); }

void Rigidbody2D::OnDisable() {
    if (entry_) entry_->scene->Remove(*this);
}

Vector2 Rigidbody2D::velocity() const {
    if (entry_ && entry_->body) return Vector2(entry_->body->GetLinearVelocity().x, entry_->body->GetLinearVelocity().y);
    return velocity_;
}

void Rigidbody2D::set_velocity(Vector2 velocity) {
    // Takes the live spin, already in degrees, into the field before the push, so an old stored
    // value is not sent along with the new velocity.
    angularVelocity_ = angularVelocity();
    velocity_ = velocity;
    Scene2D::PushVelocity(*this);
}

float Rigidbody2D::angularVelocity() const {
    if (entry_ && entry_->body) return entry_->body->GetAngularVelocity() * kDegreesPerRadian;
    return angularVelocity_;
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond) {
    velocity_ = velocity();
    angularVelocity_ = degreesPerSecond;
    Scene2D::PushVelocity(*this);
}

void Rigidbody2D::set_drag(float drag) {
    // Clamped before the push, so the stored setting is never negative: -1 becomes 0.
    drag_ = std::max(0.0f, drag);
    Scene2D::PushSettings(*this);
}

void Rigidbody2D::set_angularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    Scene2D::PushSettings(*this);
}

void Rigidbody2D::set_mass(float mass) { mass_ = std::max(kMinMass, mass); }

void Rigidbody2D::set_gravityScale(float scale) {
    gravityScale_ = scale;
    Scene2D::PushSettings(*this);
}

Vector2 Rigidbody2D::position() const {
    if (entry_ && entry_->body) return Vector2(entry_->body->GetPosition().x, entry_->body->GetPosition().y);
    // Without a body the transform's world position is used and its z dropped, as the simulation
    // lies in the x-y plane.
    const Vector3 p = transform().position();
    return Vector2(p.x, p.y);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Calls add up until taken: forces (1, 0) and (2, 0) leave (3, 0) pending. Neither branch
    // scales by mass.
    if (mode == ForceMode2D::Force)
        pendingForce_ += force;
    else
        pendingImpulse_ += force;
}

void Rigidbody2D::MovePosition(Vector2 position) {
    hasMovePosition_ = true;
    movePosition_ = position;
}

PARCEL_REGISTER_TYPE(Rigidbody2D)

}  // namespace engine
