#pragma once
// A rigid body: moves its object under gravity, forces and contacts with the
// colliders on its object and its children. A kinematic body is not moved by
// the simulation: it follows its transform (or MovePosition) and pushes the
// dynamic bodies in its way. A dynamic body writes its pose to the transform
// after each physics step; game code that moves the transform teleports it.
//
// Fast bodies: a body that moves farther than its smallest half extent in one
// step is swept along its path. It enters every trigger volume it passes
// through, and a dynamic body made of one box at its own origin (a package)
// stops at the first wall, static or kinematic, in its way, with its contact
// moment in that step. A dynamic body of several boxes is not stopped that way.
//
// Values can be set at any time; before the body exists (the component is not
// yet enabled, or no physics step has run since) they are kept and applied
// when it is made.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
struct BodyEntry;
class Scene3D;
}  // namespace physics_detail

enum class ForceMode {
    Force = 0,           // newtons, over the next physics step
    Acceleration = 1,    // metres per second squared, over the next step, whatever the mass
    Impulse = 2,         // newton-seconds, at once
    VelocityChange = 3,  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
    PARCEL_TYPE(Rigidbody, ::engine::Component)
public:
    static void Describe(reflect::Fields<Rigidbody>& f);
    ~Rigidbody() override;

    // Metres per second, world space.
    Vector3 velocity() const;
    void set_velocity(Vector3 velocity);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void set_angularVelocity(Vector3 velocity);
    // Linear drag: each physics step the velocity is divided by (1 + drag × step).
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float drag);
    // Kilograms; values below 1e-7 are raised to it.
    float mass() const { return mass_; }
    void set_mass(float mass);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool kinematic);

    // The body's world pose (the transform's while the body does not exist).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Moves the body during the next physics step: a kinematic body sweeps
    // there (pushing what it meets), a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene3D;
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;

    // Waiting for the next physics step.
    Vector3 pendingForce_{0.0f};
    Vector3 pendingImpulse_{0.0f};
    Vector3 pendingTorque_{0.0f};
    Vector3 pendingAngularImpulse_{0.0f};
    Vector3 pendingAngularVelocityChange_{0.0f};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0.0f};
    Quaternion moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};

    physics_detail::BodyEntry* entry_ = nullptr;
};

}  // namespace engine
