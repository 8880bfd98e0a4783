#pragma once

#include <vector>

#include "Scripts/Package.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/StretchDeformer.h"
#include "engine/tween/Tweens.h"
#include "engine/reflect/NamedEnum.h"

// The player's delivery truck. Once play has started it drives along its own
// x axis; a press starts aiming (arc and cross-hair follow the virtual
// pointer), the release fires a package from the cannon, faster the farther
// the cross-hair. The commands and the controller set its state.
class Vehicle : public engine::Component {
    PARCEL_TYPE(Vehicle, ::engine::Component)
public:
    enum class State { Idle = 0, Driving = 1, Aiming = 2, Shoot = 3, Finish = 4 };

    static constexpr float SPEED = 2.5f;  // scene units per second
    // The cross-hair lies at the input manager's world point times this.
    static constexpr float AIM_SCALE = 5.0f;
    // Where the input manager's world point is held while the truck aims:
    // x from x to width (beside the road), y from y to height (ahead).
    static constexpr engine::Rect AIM_LIMIT{-1.2f, 2.0f, 1.2f, 6.0f};

    engine::Ref<Package> packagePrefab;
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::Transform> canon;
    engine::Ref<engine::StretchDeformer> stretch;
    engine::Ref<engine::GameObject> arc;
    engine::Ref<engine::GameObject> crossHair;
    engine::Ref<engine::ParticleSystem> fireEffect;
    std::vector<engine::Ref<engine::Transform>> wheels;
    State state = State::Idle;

    static void Describe(engine::reflect::Fields<Vehicle>& f);

    void OnPressed();
    void OnReleased();

    // The aim target, in the truck's ground plane (x to the side, y ahead).
    engine::Vector2 targetPosition() const { return _targetPosition; }

    // How far ahead of the nearest spot the cross-hair can reach a point
    // lies, in the aim plane; below 0 once the truck has left it behind.
    float AheadOfReach(const engine::Vector3& worldPoint) const;

    // How far the truck's front (the forward face of its collider) has gone
    // past a point along the road; below 0 while the point is still ahead.
    float PastFront(const engine::Vector3& worldPoint) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void set_targetPosition(engine::Vector2 value);
    void Shoot();
    void ReturnToDriving();
    void ShowAim(bool shown);
    // Distance in world space from the arc's origin to the cross-hair.
    float AimDistance() const;

    engine::Vector2 _targetPosition{0.0f, 0.0f};
    engine::tween::Sequence bob_;
};

template <>
struct engine::reflect::EnumNames<Vehicle::State> {
    static constexpr const char* kNames[] = {"Idle", "Driving", "Aiming", "Shoot", "Finish"};
};
