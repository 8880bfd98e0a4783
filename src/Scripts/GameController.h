#pragma once

#include <vector>

#include "Data/PlayerData.h"
#include "Framework/Components/CameraComponents/GameCamera.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Scripts/Level.h"
#include "Scripts/Vehicle.h"
#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/reflect/NamedEnum.h"

class UIHolder;

// The game's controller: the truck, the screens, the camera, the authored
// levels and the live copy of the current one, the state of the game loop
// and the score of the current run. The commands drive it through the hooks
// of its Events holder.
class GameController : public Framework::Components::Game::GameControllerBase {
    PARCEL_TYPE(GameController, ::Framework::Components::Game::GameControllerBase)
public:
    enum class State { None = 0, Home = 1, Playing = 2, Cleared = 3, Died = 4 };

    struct Events {
        static inline engine::Event<> DoReset;
        static inline engine::Event<> DoStartHome;
        static inline engine::Event<> DoStartGame;
        static inline engine::Event<> OnDied;
        static inline engine::Event<> DoContinueGame;
        static inline engine::Event<> OnGameCleared;
    };

    engine::Ref<Vehicle> vehicle;
    engine::Ref<UIHolder> uiHolder;
    engine::Ref<Framework::Components::CameraComponents::GameCamera> gameCamera;
    std::vector<engine::Ref<Level>> levels;
    engine::Ref<Level> currentLevel;
    State state = State::None;
    int score = 0;

    static void Describe(engine::reflect::Fields<GameController>& f);

    static GameController* Instance() { return instance_.get(); }

    // The live player record; read anew on every access.
    Data::PlayerData* playerData() const;

    // Replaces the live level with a new copy of the template for the
    // record's level, at the end of the frame.
    void LoadLevel();
    // State, score, truck and camera back to their start values.
    void Reset();
    // Adds a catch's points to the run's score. The score stops at the
    // largest int rather than wrapping, with one warning line a run.
    void AddScore(int points);
    // Checks the authored levels once the scene has them: a level without a
    // finish line could never be cleared, so each such level is an error
    // line that names its template.
    void CheckLevels() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void BuildLevel();

    static inline engine::Ref<GameController> instance_;
    engine::Vector3 defaultVehiclePosition{0.0f};
    engine::Vector3 defaultCameraPosition{0.0f};
    bool scoreCapped_ = false;  // this run's score has met the largest int
};

// Raises a hook when something listens to it.
inline void Raise(const engine::Event<>& hook) {
    if (!hook.empty()) hook.Invoke();
}

template <>
struct engine::reflect::EnumNames<GameController::State> {
    static constexpr const char* kNames[] = {"None", "Home", "Playing", "Cleared", "Died"};
};
