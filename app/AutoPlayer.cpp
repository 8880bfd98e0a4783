#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "Framework/UI/UIButton.h"
#include "Scripts/Cover.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/InputLimiter.h"
#include "Scripts/InputManager.h"
#include "Scripts/Level.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/PieceCatalogue.h"
#include "Scripts/SidewalkMover.h"
#include "Scripts/UIHolder.h"
#include "Scripts/Vehicle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr float kAimScale = Vehicle::AIM_SCALE;
// The truck's own bounds, should its limiter not be a world limiter.
constexpr engine::Rect kDefaultAimLimit = Vehicle::AIM_LIMIT;
// A parcel leaves at 2.2 times the aim distance a second, so it is over the
// cross-hair after 1 / 2.2 s whatever the distance; one frame more for the release.
constexpr float kParcelFlight = 1.0f / 2.2f;

// Distance on the ground (x, z) from a point to a segment.
float GroundDistanceToSegment(engine::Vector3 point, engine::Vector3 from, engine::Vector3 to) {
    const engine::Vector2 p(point.x, point.z), a(from.x, from.z), b(to.x, to.z);
    const engine::Vector2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

engine::Vector2 ScreenCentre() {
    return engine::Vector2(static_cast<float>(engine::Screen::width()) * 0.5f,
                           static_cast<float>(engine::Screen::height()) * 0.5f);
}
}  // namespace

void AutoPlayer::Step() {
    GameController* game = GameController::Instance();
    InputManager* input = InputManager::Instance();
    if (!game || !input) return;
    RefreshGoals(*game);

    switch (phase_) {
        case Phase::Clicking:
            // The button was held down for one frame; now the release makes the click.
            Release();
            phase_ = Phase::Idle;
            cooldown_ = settings_.clickCooldownFrames;
            return;
        case Phase::Aiming:
            Aim(*game, *input);
            return;
        case Phase::Idle:
            break;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    Framework::UI::UIButton* button = ButtonToPress(*game);
    if (button != seenButton_) {
        seenButton_ = button;
        seenSince_ = engine::Time::time();
    }
    if (button) {
        // A person reads the screen before pressing its button.
        if (engine::Time::time() - seenSince_ >= settings_.readTime) {
            Click(*button);
            seenButton_ = nullptr;
        }
        return;
    }
    if (game->state == GameController::State::Playing && !settings_.idle) StartAim(*game, *input);
}

// ---- pointer ------------------------------------------------------------------

void AutoPlayer::Press(engine::Vector2 at) {
    finger_ = at;
    engine::Input::FeedPointerDown(finger_);
    pointerDown_ = true;
    heldFrames_ = 0;
}

void AutoPlayer::Move(engine::Vector2 to) {
    finger_ = to;
    engine::Input::FeedPointerMove(finger_);
}

void AutoPlayer::Release() {
    if (!pointerDown_) return;
    engine::Input::FeedPointerUp(finger_);
    pointerDown_ = false;
}

// ---- screens ------------------------------------------------------------------

Framework::UI::UIButton* AutoPlayer::ButtonToPress(const GameController& game) const {
    const UIHolder* ui = game.uiHolder.get();
    if (!ui || ui->isBlocked()) return nullptr;
    Framework::UI::UIButton* button = nullptr;
    switch (game.state) {
        case GameController::State::Home:
            if (ui->homeUI && ui->homeUI->visible()) button = ui->homeUI->playButton.get();
            break;
        case GameController::State::Cleared:
            if (ui->completeUI && ui->completeUI->visible()) button = ui->completeUI->continueButton.get();
            break;
        case GameController::State::Died:
            if (ui->faiUI && ui->faiUI->visible()) button = ui->faiUI->retryButton.get();
            break;
        default:
            break;
    }
    if (!button || !button->gameObject().activeInHierarchy() || !button->buttonEnabled()) return nullptr;
    if (!button->GetComponent<engine::RectTransform>()) return nullptr;
    return button;
}

void AutoPlayer::Click(Framework::UI::UIButton& button) {
    const engine::Rect r = button.GetComponent<engine::RectTransform>()->screenRect();
    Press(engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
    phase_ = Phase::Clicking;
    ++clicks_;
}

// ---- play ---------------------------------------------------------------------

void AutoPlayer::RefreshGoals(const GameController& game) {
    const Level* level = game.currentLevel.get();
    if (level == cachedLevel_) return;
    cachedLevel_ = level;
    goals_.clear();
    movers_.clear();
    covers_.clear();
    walkers_.clear();
    fired_.clear();
    target_ = nullptr;
    if (!level) return;
    // What to aim at and what to keep clear of is each piece's role in the catalogue.
    auto is = [](const engine::GameObject& object, const char* role) {
        const PieceInfo* piece = Piece::Of(object);
        return !piece || piece->Is(role);
    };
    for (Goal* goal : level->gameObject().GetComponentsInChildren<Goal>()) {
        if (!is(goal->gameObject(), "receiver")) continue;
        goals_.emplace_back(goal);
        movers_.emplace_back(goal->gameObject().GetComponentInParent<SidewalkMover>());
        covers_.emplace_back(goal->gameObject().GetComponentInChildren<Cover>());
    }
    for (Pedestrian* walker : level->gameObject().GetComponentsInChildren<Pedestrian>())
        if (is(walker->gameObject(), "walker")) walkers_.emplace_back(walker);
}

void AutoPlayer::DrawAimError() {
    if (settings_.aimNoise <= 0.0f) return;
    std::normal_distribution<float> error(0.0f, settings_.aimNoise);
    aimError_.x = error(noise_);
    aimError_.y = error(noise_);
}

engine::Vector3 AutoPlayer::LandingPoint(const Goal& goal) const {
    for (std::size_t i = 0; i < goals_.size(); ++i) {
        if (goals_[i].get() != &goal) continue;
        if (const SidewalkMover* mover = movers_[i].get())
            return goal.transform().position() + mover->velocity() * (kParcelFlight + engine::Time::deltaTime());
        break;
    }
    return goal.transform().position();
}

engine::Vector3 AutoPlayer::AimSpot(const Goal& goal) const {
    return LandingPoint(goal) + engine::Vector3(aimError_.x, 0.0f, aimError_.y);
}

bool AutoPlayer::LineOfFireClear(const Vehicle& vehicle, engine::Vector3 spot) const {
    const engine::Vector3 muzzle =
        vehicle.fireEffect ? vehicle.fireEffect->transform().position() : vehicle.transform().position();
    for (const engine::Ref<Pedestrian>& ref : walkers_) {
        const Pedestrian* walker = ref.get();
        if (!walker || walker->state != Pedestrian::State::Walking) continue;
        // Where it is now, halfway through the flight and at the landing; it walks straight ahead
        // meanwhile, and goes along with a cart that carries it.
        engine::Vector3 velocity = walker->transform().forward() * walker->speed;
        if (const SidewalkMover* cart = walker->gameObject().GetComponentInParent<SidewalkMover>())
            velocity += cart->velocity();
        const engine::Vector3 step = velocity * (settings_.flightTime * 0.5f);
        for (int i = 0; i <= 2; ++i)
            if (GroundDistanceToSegment(walker->transform().position() + step * static_cast<float>(i), muzzle, spot) <
                settings_.walkerClearance)
                return false;
    }
    return true;
}

bool AutoPlayer::FiredRecently(const Goal& goal) const {
    for (const Fired& f : fired_)
        if (f.goal.get() == &goal && engine::Time::time() - f.time < settings_.retryAfter) return true;
    return false;
}

void AutoPlayer::AimBounds(const InputManager& input, engine::Vector2& min, engine::Vector2& max) const {
    // A world limiter reads its rectangle as bounds: x..width, y..height.
    const auto* limiter = dynamic_cast<const WorldLimiter*>(input.inputLimiter.get());
    const engine::Rect limit = limiter ? limiter->limit : kDefaultAimLimit;
    const float m = settings_.boundMargin;
    min = engine::Vector2(limit.x + m, limit.y + m);
    max = engine::Vector2(limit.width - m, limit.height - m);
}

engine::Vector2 AutoPlayer::NeededWorldPoint(const Vehicle& vehicle, engine::Vector3 spot) const {
    // The cross-hair lies at (target.x, target.y) in its parent's x-z plane.
    // A release fed now fires in this frame, before the truck moves again,
    // from where this frame's drive leaves it: lead the receiver by that drive.
    const engine::Transform& aimFrame = *vehicle.crossHair->transform().parent();
    const engine::Vector3 drive = vehicle.transform().right() * (Vehicle::SPEED * engine::Time::deltaTime());
    const engine::Vector3 local = aimFrame.InverseTransformPoint(spot - drive);
    return engine::Vector2(local.x, local.z) / kAimScale;
}

engine::Vector2 AutoPlayer::ScreenPointFor(InputManager& input, engine::Vector2 worldPoint) const {
    // The input manager's own conversion, without leaving a trace on it.
    const engine::Vector2 saved = input.ScreenPoint;
    input.set_WorldPoint(worldPoint);
    const engine::Vector2 screen = input.ScreenPoint;
    input.ScreenPoint = saved;
    return screen;
}

float AutoPlayer::MaxStep() const {
    return std::max(1.0f, settings_.maxDragPerFrame * static_cast<float>(engine::Screen::height()));
}

AutoPlayer::Choice AutoPlayer::ChooseGoal(const Vehicle& vehicle, InputManager& input) const {
    engine::Vector2 min, max;
    AimBounds(input, min, max);
    // How far ahead a receiver drifts back, in world-point units, per frame of dragging.
    const float drift = Vehicle::SPEED * engine::Time::deltaTime() / kAimScale;
    Choice best;
    float bestAhead = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < goals_.size(); ++i) {
        Goal* goal = goals_[i].get();
        if (!goal || goal->reached() || FiredRecently(*goal)) continue;
        if (const Cover* cover = covers_[i].get(); cover && cover->covered()) continue;  // nothing to catch it yet
        const engine::Vector2 need = NeededWorldPoint(vehicle, LandingPoint(*goal));
        if (need.x < min.x || need.x > max.x) continue;  // beside the road, out of reach for good
        const float pixels = glm::length(ScreenPointFor(input, glm::clamp(need, min, max)) - input.ScreenPoint);
        const float dragFrames = std::ceil(pixels / MaxStep()) + 2.0f;
        if (need.y - dragFrames * drift < min.y) continue;  // too close to reach before it passes
        if (need.y < bestAhead) {
            bestAhead = need.y;
            best.goal = goal;
            best.inReachNow = need.y <= max.y;
        }
    }
    return best;
}

void AutoPlayer::StartAim(GameController& game, InputManager& input) {
    Vehicle* vehicle = game.vehicle.get();
    if (!vehicle || vehicle->state != Vehicle::State::Driving) return;
    if (!vehicle->crossHair || !vehicle->crossHair->transform().parent()) return;
    const Choice choice = ChooseGoal(*vehicle, input);
    if (!choice.goal || !choice.inReachNow) return;  // nothing to aim at, or the nearest is still coming
    target_ = choice.goal;
    DrawAimError();
    Press(ScreenCentre());
    phase_ = Phase::Aiming;
}

void AutoPlayer::Aim(GameController& game, InputManager& input) {
    Vehicle* vehicle = game.vehicle.get();
    if (!vehicle || game.state != GameController::State::Playing || vehicle->state != Vehicle::State::Aiming ||
        !vehicle->crossHair || !vehicle->crossHair->transform().parent()) {
        // The press did not start an aim, or play ended under the finger.
        Release();
        phase_ = Phase::Idle;
        return;
    }
    ++heldFrames_;
    Goal* goal = target_.get();
    if (!goal || goal->reached()) {
        const Choice choice = ChooseGoal(*vehicle, input);
        goal = choice.inReachNow ? choice.goal : nullptr;
        target_ = goal;
        if (!goal) return;  // keep the finger still until a receiver comes in reach
        DrawAimError();
    }

    engine::Vector2 min, max;
    AimBounds(input, min, max);
    const engine::Vector2 goalNeed = NeededWorldPoint(*vehicle, LandingPoint(*goal));
    if (goalNeed.x < min.x || goalNeed.x > max.x || goalNeed.y < min.y) {
        target_ = nullptr;  // it got away; choose again next frame
        return;
    }
    // An aim error can put the spot beyond the reach: then the edge is as near as the finger gets.
    const engine::Vector3 spot = AimSpot(*goal);
    const engine::Vector2 need = NeededWorldPoint(*vehicle, spot);
    const engine::Vector2 reachable = glm::clamp(need, min, max);
    engine::Vector2 delta = ScreenPointFor(input, reachable) - input.ScreenPoint;
    const float length = glm::length(delta);

    // The cross-hair shows now where a release in this frame lands.
    const engine::Vector3 cross = vehicle->crossHair->transform().position();
    const float miss = glm::length(engine::Vector2(cross.x - spot.x, cross.z - spot.z));
    const bool onSpot = miss <= settings_.releaseTolerance || (reachable != need && length < 1.0f);
    const bool clear = !onSpot || LineOfFireClear(*vehicle, spot);
    if (!clear) ++heldForWalkers_;  // keep following the spot until the walker is out of the way
    if (onSpot && clear) {
        Release();
        fired_.push_back(Fired{target_, engine::Time::time()});
        target_ = nullptr;
        ++shots_;
        phase_ = Phase::Idle;
        return;
    }
    if (length > MaxStep()) delta *= MaxStep() / length;
    if (length > 0.0f) Move(finger_ + delta);
}
