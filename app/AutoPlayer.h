#pragma once
// A bot that plays Parcel Drive through the primary pointer, as a person
// would: it presses the screens' buttons (play, continue, retry), and in play
// presses, drags the virtual pointer until the cross-hair lies over the
// nearest open receiver, leading for the truck's motion and for the
// receiver's own when it rolls along the sidewalk, and releases. It
// holds its fire while a walker is near the line of fire or the landing spot,
// and waits for a receiver hidden behind a parked car until the car has gone.
// What is a receiver and what a walker it reads from the piece catalogue.
// An idle bot presses the buttons but never fires. With aim noise it misses
// as a person does: each aim is off by a normal error drawn from its own
// seeded generator, so noisy runs repeat too.
//
// It only looks at the game (the controller, its truck and screens, the
// level's receivers, the input manager's conversions) and only acts by
// feeding Input, so a run it plays can be recorded and replayed like any
// other. It depends on nothing but the game state: with a fixed frame time
// and a fixed seed its runs repeat exactly.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Cover;
class GameController;
class Goal;
class InputManager;
class Level;
class Pedestrian;
class SidewalkMover;
class Vehicle;
namespace Framework::UI {
class UIButton;
}

class AutoPlayer {
public:
    struct Settings {
        float maxDragPerFrame = 0.03f;   // screen heights a finger moves in one frame
        float releaseTolerance = 0.3f;   // world units from cross-hair to receiver centre at release
        float boundMargin = 0.1f;        // world-point units kept clear of the aim bounds
        float retryAfter = 1.5f;         // seconds of game time before a missed receiver is aimed at again
        int clickCooldownFrames = 10;    // frames between the release of a button and the next press
        float readTime = 1.0f;           // seconds of game time a screen is looked at before its button is pressed
        bool idle = false;               // press the buttons, never fire
        float aimNoise = 0.0f;           // standard deviation of the aim's error, world units on the ground
        std::uint32_t seed = 1;          // of the aim's error
        float walkerClearance = 1.0f;    // world units kept between a walker and the line of fire
        float flightTime = 0.6f;         // seconds a parcel is about in the air, to foresee where walkers go
    };

    AutoPlayer() : AutoPlayer(Settings{}) {}
    explicit AutoPlayer(Settings settings) : settings_(settings), noise_(settings.seed) {}

    // Looks at the game and feeds this frame's pointer events. Call it from
    // the frame loop's input hook, before Input applies what was fed.
    void Step();

    int shots() const { return shots_; }
    int clicks() const { return clicks_; }
    // Frames the bot held its fire for a walker.
    int heldForWalkers() const { return heldForWalkers_; }
    bool pointerDown() const { return pointerDown_; }

private:
    enum class Phase { Idle, Clicking, Aiming };

    struct Fired {
        engine::Ref<Goal> goal;
        float time = 0.0f;
    };
    struct Choice {
        Goal* goal = nullptr;
        bool inReachNow = false;
    };

    Framework::UI::UIButton* ButtonToPress(const GameController& game) const;
    void Click(Framework::UI::UIButton& button);
    void StartAim(GameController& game, InputManager& input);
    void Aim(GameController& game, InputManager& input);
    void Press(engine::Vector2 at);
    void Move(engine::Vector2 to);
    void Release();

    void RefreshGoals(const GameController& game);
    bool FiredRecently(const Goal& goal) const;
    Choice ChooseGoal(const Vehicle& vehicle, InputManager& input) const;
    // The world point (the input manager's) that puts the cross-hair over
    // a spot on the ground when the pointer is released in the next frame.
    engine::Vector2 NeededWorldPoint(const Vehicle& vehicle, engine::Vector3 spot) const;
    // Where a receiver will be when a parcel released now comes down on it:
    // a moving one is led by its velocity over the flight.
    engine::Vector3 LandingPoint(const Goal& goal) const;
    // Where the bot means to land a parcel for a receiver: there, off by the aim's error.
    engine::Vector3 AimSpot(const Goal& goal) const;
    void DrawAimError();
    // No walker near the way from the truck to the spot while a parcel flies there.
    bool LineOfFireClear(const Vehicle& vehicle, engine::Vector3 spot) const;
    engine::Vector2 ScreenPointFor(InputManager& input, engine::Vector2 worldPoint) const;
    float MaxStep() const;
    void AimBounds(const InputManager& input, engine::Vector2& min, engine::Vector2& max) const;

    Settings settings_;
    Phase phase_ = Phase::Idle;
    bool pointerDown_ = false;
    engine::Vector2 finger_{0, 0};
    int heldFrames_ = 0;
    int cooldown_ = 0;
    const Framework::UI::UIButton* seenButton_ = nullptr;  // the button waiting to be pressed
    float seenSince_ = 0.0f;                              // game time it became pressable
    engine::Ref<Goal> target_;
    const Level* cachedLevel_ = nullptr;
    std::vector<engine::Ref<Goal>> goals_;
    std::vector<engine::Ref<SidewalkMover>> movers_;  // what carries each receiver, if anything
    std::vector<engine::Ref<Cover>> covers_;          // what hides each receiver, if anything
    std::vector<engine::Ref<Pedestrian>> walkers_;
    std::mt19937 noise_;
    engine::Vector2 aimError_{0, 0};  // x and z, world units
    int heldForWalkers_ = 0;
    std::vector<Fired> fired_;
    int shots_ = 0;
    int clicks_ = 0;
};
