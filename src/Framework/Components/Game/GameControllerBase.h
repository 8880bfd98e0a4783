#pragma once

#include <memory>
#include <string>

#include "Framework/GameText/GameLanguage.h"
#include "Framework/GameText/GameTextSet.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include "Framework/Managers/PlayerData/PlayerDataBase.h"

namespace Framework::Components::Game {

// The application controller every game derives its own from: one instance
// kept across scene loads, start-up settings, the launch moment, pause and
// focus handling, the player-facing settings kept in the player record,
// play-time bookkeeping and haptics.
class GameControllerBase : public engine::Component {
    PARCEL_TYPE(GameControllerBase, ::engine::Component)
public:
    enum class HapticType { Light = 0, Medium = 1, Heavy = 2, Success = 3, Failure = 4, Warning = 5 };

    struct Events {
        static inline engine::Event<> OnGameLaunched;
        static inline engine::Event<> OnBackkeyPressed;
        static inline engine::Event<> OnLanguageChanged;
        static inline engine::Event<> OnGameFocusIn;
        static inline engine::Event<> OnGameFocusOut;
    };

    engine::Ref<GameText::GameTextSet> quitText;
    engine::Ref<GameText::GameTextSet> confirmText;
    engine::Ref<GameText::GameTextSet> cancelText;
    bool debugEnabled = false;
    bool autoPause = false;
    float timeScale = 1.0f;
    float volume = 1.0f;

    static void Describe(engine::reflect::Fields<GameControllerBase>& f);

    static GameControllerBase* Instance() { return instance_.get(); }

    bool isPaused() const { return _isPaused; }
    void Pause();
    void Resume();
    void TriggerHaptic(HapticType hapticType);
    void ResetStartTime();

    float elapsedTimeSinceStart() const;
    float elapsedTimeSinceLastPlay() const;
    int elapsedDaySinceLastPlay() const;

    GameText::GameLanguage language() const;
    void set_language(GameText::GameLanguage language);
    bool sound() const;
    void set_sound(bool sound);
    bool haptic() const;
    void set_haptic(bool haptic);

    void SavePlayerData();

    // Whether the launch hook has been raised.
    bool launched() const { return launched_; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    // The GUI pass draws the debug console; a game does not replace it.
    void OnGui() final;

    virtual void Initialize() {}
    virtual void OnBackKeyPressed();
    virtual void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
    // The console's game-data page; empty in the base.
    virtual void DrawGamedataDebug() {}

private:
    Managers::PlayerData::PlayerDataBase& record() const;
    void Launch();
    // Hands the launch to the loader the loading scene left, if there is one.
    bool HandLaunchToLoader(const engine::Action& launch);
    static std::string DateTextOfNow();
    // The hidden gestures: eleven presses in the top-left corner open the ads
    // debug mode (with debugEnabled); pressing at the middle of the left edge,
    // dragging up to the top-left corner, across to the top-right corner and
    // releasing there opens the console.
    void HandleDebugGestures();
    void DrawDefaultDebugConsole();

    static inline engine::Ref<GameControllerBase> instance_;

    // Debug console state (driven by the debug gestures).
    bool debugConsoleVisible = false;
    bool debugGameData = false;
    int debugPhase = 0;
    int debugClick = 0;
    bool logToiOS = false;
    std::unique_ptr<engine::Texture2D> debugTexture;

    bool _isPaused = false;
    std::string startedTime;
    bool launched_ = false;
    mutable std::unique_ptr<Managers::PlayerData::PlayerDataBase> fallbackRecord_;
};

}  // namespace Framework::Components::Game
