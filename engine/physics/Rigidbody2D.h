#pragma once
// A 2D rigid body in the world's x-y plane: position from the transform's x
// and y, angle from its rotation about z. Stepped with the 3D bodies in the
// same fixed step. A kinematic body follows its transform; a dynamic one
// writes its pose back after each step (z is kept).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
struct BodyEntry2D;
class Scene2D;
}  // namespace physics_detail

enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
    PARCEL_TYPE(Rigidbody2D, ::engine::Component)
public:
    static void Describe(reflect::Fields<Rigidbody2D>& f);
    ~Rigidbody2D() override;

    Vector2 velocity() const;
    void set_velocity(Vector2 velocity);
    // Degrees per second, positive from +x towards +y.
    float angularVelocity() const;
    void set_angularVelocity(float degreesPerSecond);
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float drag);
    float mass() const { return mass_; }
    void set_mass(float mass);
    // Multiplies the world's 2D gravity (0, −9.81).
    float gravityScale() const { return gravityScale_; }
    void set_gravityScale(float scale);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool kinematic) { isKinematic_ = kinematic; }

    Vector2 position() const;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void MovePosition(Vector2 position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene2D;
    Vector2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    bool isKinematic_ = false;

    Vector2 pendingForce_{0.0f};
    Vector2 pendingImpulse_{0.0f};
    bool hasMovePosition_ = false;
    Vector2 movePosition_{0.0f};

    physics_detail::BodyEntry2D* entry_ = nullptr;
};

}  // namespace engine
