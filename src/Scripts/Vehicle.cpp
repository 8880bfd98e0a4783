/*
 * Runs the truck as a small state machine around aiming and firing. Input events and the per-frame
 * update take it from Driving to Aiming; the release calls Shoot, which launches a package and
 * books a delayed return to Driving. While it aims, each frame passes the input manager's scaled
 * world point to set_targetPosition, which poses cross-hair, cannon and arc together. Shoot then
 * takes direction and speed from that pose, so the last aimed frame decides the throw.
 */
#include "Scripts/Vehicle.h"

#include <cmath>
#include <limits>

#include "Framework/Managers/Sound/SoundManager.h"
#include "Scripts/InputLimiter.h"
#include "Scripts/InputManager.h"
#include "Scripts/PlayEvents.h"
#include "Utils/DelayedCaller.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Shortcuts.h"

using Framework::Managers::Sound::SoundManager;

void Vehicle::Describe(engine::reflect::Fields<Vehicle>& f) {
    f("packagePrefab", &Vehicle::packagePrefab)("body", &Vehicle::body)("canon", &Vehicle::canon)(
        "stretch", &Vehicle::stretch)("arc", &Vehicle::arc)("crossHair", &Vehicle::crossHair)(
        "fireEffect", &Vehicle::fireEffect)("wheels", &Vehicle::wheels)("state", &Vehicle::state);
}

// The cross-hair moves first because the cannon's angle and the arc's length are both read from
// its new place. The angle is measured from the z axis towards x: a target of (5, 5) turns the
// cannon 45 degrees. A distance of 10 gives the arc a z scale of 2.
void Vehicle::set_targetPosition(engine::Vector2 value) {
    _targetPosition = value;
    if (!crossHair || !canon || !arc) return;
    crossHair->transform().set_localPosition(engine::Vector3(value.x, 4.516f, value.y));
    const engine::Vector3 local = crossHair->transform().localPosition();
    const float angle = std::atan2(local.x, local.z) * 180.0f / 3.14159265358979f;
    canon->set_localEulerAngles(engine::Vector3(0.0f, angle, 0.0f));
    arc->transform().set_localScale(engine::Vector3(0.5f, 1.0f, 0.2f * AimDistance()));
}

float Vehicle::AheadOfReach(const engine::Vector3& worldPoint) const {
    const engine::Transform* aimFrame = crossHair ? crossHair->transform().parent() : nullptr;
    if (!aimFrame) return std::numeric_limits<float>::infinity();  // it cannot aim, so nothing falls out of reach
    // The nearest reach is 2 * 5 = 10 along z, so a point at z 14 gives 4 and one at z 7 gives -3.
    return aimFrame->InverseTransformPoint(worldPoint).z - AIM_LIMIT.y * AIM_SCALE;
}

float Vehicle::PastFront(const engine::Vector3& worldPoint) const {
    float front = 0.0f;
    // Without a box collider the truck's own origin counts as its front.
    if (const auto* box = GetComponent<engine::BoxCollider>()) {
        const engine::Collider::LocalBox local = box->localBox();
        front = local.center.x + local.size.x * 0.5f;
    }
    return front - transform().InverseTransformPoint(worldPoint).x;
}

// Needs both arc and cross-hair; its callers check them first.
float Vehicle::AimDistance() const {
    return glm::distance(arc->transform().position(), crossHair->transform().position());
}

void Vehicle::ShowAim(bool shown) {
    if (arc) arc->SetActive(shown);
    if (crossHair) crossHair->SetActive(shown);
}

void Vehicle::OnCreate() {
    ShowAim(false);
    if (body) {
        // The ride: a few bumps of falling height, then a pause, over and over.
        engine::Transform& b = *body;
        // Two yoyo loops go up and back, so each bump ends at the height where it began.
        auto bump = [&b](float height, float time, int loops) {
            return engine::tween::LocalMoveY(b, height, time)
                .SetEase(engine::tween::Ease::Linear)
                .SetLoops(loops, engine::tween::LoopType::Yoyo);
        };
        bob_ = engine::tween::Tweens::Sequence()
                   .Append(bump(0.05f, 0.1f, 2))
                   .Append(bump(0.04f, 0.08f, 2))
                   .AppendInterval(0.4f)
                   .Append(bump(0.03f, 0.1f, 2))
                   .Append(bump(0.04f, 0.06f, 2))
                   .Append(bump(0.03f, 0.08f, 2))
                   .AppendInterval(0.3f)
                   .SetLoops(-1, engine::tween::LoopType::Restart)
                   .SetTarget(this);
    } else {
        engine::Log::Error("[Vehicle] No body on '" + gameObject().name() + "'.");
    }
    set_targetPosition(engine::Vector2(0.0f, 5.0f));
}

// The ride loops without end, so it has to be stopped here.
void Vehicle::OnDestroy() { bob_.Kill(); }

void Vehicle::OnStart() {
    InputManager* input = InputManager::Instance();
    if (!input) {
        engine::Log::Error("[Vehicle] No InputManager in the scene; '" + gameObject().name() + "' cannot aim.");
        return;
    }
    input->OnPressed += engine::Action(this, &Vehicle::OnPressed);
    input->OnReleased += engine::Action(this, &Vehicle::OnReleased);
    input->inputLimiter = std::make_shared<WorldLimiter>(AIM_LIMIT);
    // Starts at the near edge of AIM_LIMIT, straight ahead; scaled, that is a cross-hair at z 10.
    input->set_WorldPoint(engine::Vector2(0.0f, 2.0f));
}

void Vehicle::OnPressed() {
    if (state != State::Driving) return;
    state = State::Aiming;
    ShowAim(true);
}

void Vehicle::OnReleased() {
    if (state == State::Aiming) Shoot();
}

void Vehicle::OnUpdate() {
    if (state == State::Idle) return;
    InputManager* input = InputManager::Instance();
    // A press that began while the truck could not aim (before play, or during a shot) aims as
    // soon as it can, as if it began now: no press goes unanswered.
    if (state == State::Driving && input && input->isPressed()) OnPressed();
    // Tested after the late press above, so a press accepted in this frame also places the
    // cross-hair in this frame.
    if (state == State::Aiming) {
        if (input) set_targetPosition(input->WorldPoint() * AIM_SCALE);
    }
    const float dt = engine::Time::deltaTime();
    // Every state but Idle gets here, so the truck keeps rolling while it aims and shoots.
    transform().Translate(engine::Vector3(SPEED * dt, 0.0f, 0.0f), engine::Space::Self);
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        wheel->Rotate(engine::Vector3(200.0f * dt, 0.0f, 0.0f), engine::Space::Self);
        engine::Vector3 p = wheel->localPosition();
        // The height is set afresh from a fixed base, not added to, so the shaking never builds
        // up.
        p.y = 0.4886778f + engine::Random::Range(0.0f, 0.06f);
        wheel->set_localPosition(p);
    }
}

void Vehicle::Shoot() {
    // Leaving Aiming first means a second release cannot fire again.
    state = State::Shoot;
    if (fireEffect) fireEffect->Play();
    ShowAim(false);
    if (stretch) {
        stretch->amount = 0.2f;
        engine::StretchDeformer* deformer = stretch.get();
        engine::tween::Tweens::To(
            stretch, [deformer] { return deformer->amount; }, [deformer](float v) { deformer->amount = v; }, 0.0f,
            0.5f)
            .SetEase(engine::tween::Ease::OutElastic);
    }
    // A missing part costs only the package: the sound, the shot event and the return to Driving
    // still follow.
    if (!packagePrefab || !fireEffect || !canon || !arc || !crossHair) {
        engine::Log::Error("[Vehicle] '" + gameObject().name() +
                           "' is missing its package template, muzzle, cannon, arc or cross-hair; no package fired.");
    } else {
        engine::GameObject* copy = engine::Instantiate(packagePrefab->gameObject());
        copy->transform().set_position(fireEffect->transform().position());
        if (Package* package = copy->GetComponent<Package>(); package && package->rigidBody) {
            package->rigidBody->set_velocity(canon->right() * AimDistance() * -2.2f);
            package->rigidBody->set_angularVelocity(engine::Random::onUnitSphere() * 2.0f);
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundAt("Puk", transform().position());
    if (!PlayEvents::OnShot.empty()) PlayEvents::OnShot.Invoke();
    // Presses are not accepted in the Shoot state, so without this call the truck could not aim
    // again. A press still held when it runs starts aiming at the next update.
    DelayedCaller::DelayedCall(0.05f, engine::Action(this, &Vehicle::ReturnToDriving), false, false, false);
}

void Vehicle::ReturnToDriving() { state = State::Driving; }

PARCEL_REGISTER_TYPE(Vehicle)
