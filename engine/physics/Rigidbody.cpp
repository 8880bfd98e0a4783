/*
 * Component side of a 3D body. Reads come from the Bullet body when one is built and not waiting
 * for a rebuild, otherwise from the component's fields or the transform. Velocity and gravity
 * changes are stored and pushed to the scene at once, while forces, torques and moves gather in
 * pending fields for the next physics step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
using physics_detail::Scene3D;
constexpr float kMinMass = 1e-7f;

Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
}  // namespace

void Rigidbody::Describe(reflect::Fields<Rigidbody>& f) {
    f.property("mass", &Rigidbody::mass, &Rigidbody::set_mass)
        .property("drag", &Rigidbody::drag, &Rigidbody::set_drag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::set_angularDrag)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::set_useGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::set_isKinematic);
}

Rigidbody::~Rigidbody() {
    if (entry_) entry_->scene->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().scene3D().Add(*this); }

void Rigidbody::OnDisable() {
    if (entry_) entry_->scene->Remove(*this);
}

Vector3 Rigidbody::velocity() const {
    // A dirty entry still has its old body, but its velocities have gone back to the component, so
    // the stored value is the one to read.
    if (entry_ && entry_->body && !entry_->dirty) return FromBt(entry_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::set_velocity(Vector3 velocity) {
    // Copies the live spin into the field first, so that the push sends a current pair and only
    // the linear part changes.
    angularVelocity_ = angularVelocity();
    velocity_ = velocity;
    Scene3D::PushVelocity(*this);
}

Vector3 Rigidbody::angularVelocity() const {
    if (entry_ && entry_->body && !entry_->dirty) return FromBt(entry_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::set_angularVelocity(Vector3 velocity) {
    velocity_ = this->velocity();
    angularVelocity_ = velocity;
    Scene3D::PushVelocity(*this);
}

void Rigidbody::set_drag(float drag) { drag_ = std::max(0.0f, drag); }
void Rigidbody::set_angularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }
// Keeps the mass above zero: 0 or a negative value becomes 1e-7, and so does NaN, because std::max
// returns its first argument when the comparison fails.
void Rigidbody::set_mass(float mass) { mass_ = std::max(kMinMass, mass); }

void Rigidbody::set_useGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Scene3D::PushGravity(*this);
}

void Rigidbody::set_isKinematic(bool kinematic) {
    // The body is rebuilt as the other kind at the next step, starting from the velocity it has then.
    isKinematic_ = kinematic;
}

Vector3 Rigidbody::position() const {
    if (entry_ && entry_->body && !entry_->dirty) return FromBt(entry_->body->getWorldTransform().getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (entry_ && entry_->body && !entry_->dirty) {
        const btQuaternion q = entry_->body->getWorldTransform().getRotation();
        // Bullet's quaternion is read by component because the engine's constructor takes w first.
        return Quaternion(q.w(), q.x(), q.y(), q.z());
    }
    return transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        // Scaled by the mass at the time of the call: 2 m/s² on 3 kg adds 6 N, and a later
        // set_mass does not rescale it.
        case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
        case ForceMode::Impulse: pendingImpulse_ += force; break;
        case ForceMode::VelocityChange: pendingImpulse_ += force * mass_; break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        // Kept as a change of angular velocity, so no inertia is needed here: 10 rad/s² with a
        // 0.02 s step adds 0.2 rad/s.
        case ForceMode::Acceleration: pendingAngularVelocityChange_ += torque * Time::fixedDeltaTime(); break;
        case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
        case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    // A separate flag marks the request, since every position, the origin included, is a valid
    // target. A second call before the step replaces the first.
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = rotation;
}

bool Rigidbody::IsSleeping() const { return Scene3D::IsSleeping(*this); }
void Rigidbody::WakeUp() { Scene3D::Wake(*this); }

PARCEL_REGISTER_TYPE(Rigidbody)

}  // namespace engine
