/*
 * Runs the game's outer life: start-up, launch, pausing on focus loss, player settings and a
 * hidden debug console. OnCreate sets engine-wide state and hooks, then OnStart applies the player
 * record and passes the launch to a loader or a short delay. The settings accessors all go through
 * record(), so they work with the store or with the fallback. The update and the pause methods
 * share _isPaused, which decides whether the time scale follows the timeScale field or stays at
 * zero.
 */
#include "Framework/Components/Game/GameControllerBase.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "Framework/Components/Game/LoaderBase.h"
#include "Framework/GameText/GameTextUtils.h"
#include "Framework/Managers/Ads/AdsManager.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Utils/DelayedCaller.h"
#include "Utils/MathUtils.h"
#include "Utils/StringUtils.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DateText.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Gui.h"

namespace Framework::Components::Game {

using Managers::PlayerData::PlayerDataBase;
using Managers::PlayerData::PlayerDataManager;

void GameControllerBase::Describe(engine::reflect::Fields<GameControllerBase>& f) {
    f("quitText", &GameControllerBase::quitText)("confirmText", &GameControllerBase::confirmText)(
        "cancelText", &GameControllerBase::cancelText)("debugEnabled", &GameControllerBase::debugEnabled)(
        "autoPause", &GameControllerBase::autoPause)("timeScale", &GameControllerBase::timeScale)(
        "volume", &GameControllerBase::volume);
}

// The store's record. Without a store in the scene (a set-up fault) the
// settings live in a record of the controller's own for this run, so the
// game still runs; the fault is logged once.
PlayerDataBase& GameControllerBase::record() const {
    if (PlayerDataManager* store = PlayerDataManager::Instance(); store && store->playerData()) return *store->playerData();
    // Made on the first miss and kept, so a setting written in one call is there in the next. If a
    // store turns up later, record() switches to it and the fallback's values are not carried
    // over.
    if (!fallbackRecord_) {
        engine::Log::Error("[GameControllerBase] No player data store in the scene; settings will not be saved.");
        fallbackRecord_ = std::make_unique<PlayerDataBase>();
    }
    return *fallbackRecord_;
}

std::string GameControllerBase::DateTextOfNow() { return engine::DateText::Format(engine::Clock::Now()); }

void GameControllerBase::OnCreate() {
    // The first controller stays the instance; a later one does not replace it.
    if (!instance_) instance_ = this;
    engine::Time::set_targetFrameRate(60);
    engine::Log::AddMessageCallback(engine::Log::MessageCallback(this, &GameControllerBase::HandleLog));
    // The platform's back key (Escape on desktops) reaches the overridable handler.
    engine::Input::OnBackKey += engine::Action(this, &GameControllerBase::OnBackKeyPressed);
    engine::AudioListener::set_volume(volume);
    engine::tween::Tweens::SetCapacity(1000, 1000);
    engine::tween::Tweens::set_safeMode(false);

    // One pixel is enough, because OnGui stretches it into the console's backdrop.
    debugTexture = std::make_unique<engine::Texture2D>(1, 1);
    debugTexture->SetPixel(0, 0, engine::Color32(0, 0, 0, 178));  // black at alpha 0.7
    debugTexture->Apply();

    // A lone controller counts only itself (1 < 2) and is kept across scene loads. One created
    // beside another finds 2 and destroys its own object.
    if (engine::FindObjectsOfType<GameControllerBase>(true).size() < 2)
        engine::DontDestroyOnLoad(gameObject());
    else
        engine::Destroy(&gameObject());
}

// Undoes the hooks of OnCreate, which a duplicate controller has also registered by the time it
// destroys itself. The callbacks are matched by object and method, so both must be the same here
// as there.
void GameControllerBase::OnDestroy() {
    engine::Log::RemoveMessageCallback(engine::Log::MessageCallback(this, &GameControllerBase::HandleLog));
    engine::Input::OnBackKey -= engine::Action(this, &GameControllerBase::OnBackKeyPressed);
}

void GameControllerBase::OnStart() {
    PlayerDataBase& data = record();
    // While hasLanguageChanged is false, every start takes the system's language over the stored
    // one.
    if (!data.hasLanguageChanged) set_language(GameText::GameTextUtils::GetSystemLanguage());
    // Needed when the branch above is skipped: a language kept from the record has not reached the
    // fonts yet.
    engine::FontAsset::set_textLanguage(GameText::GameTextUtils::ToSystemLanguage(data.language));
    // The value is already in the record; the call is made to apply it to the audio listener.
    set_sound(data.sound);
    if (data.firstPlayedDate.empty()) data.firstPlayedDate = DateTextOfNow();
    startedTime = DateTextOfNow();
    Initialize();

    const engine::Action launch(this, &GameControllerBase::Launch);
    // Without a loader, the launch follows 0.1 seconds later, after Initialize has finished.
    if (!HandLaunchToLoader(launch)) DelayedCaller::DelayedCall(0.1f, launch, false, false, false);
}

// The loading scene's loader, when it came along into this scene, takes the
// launch over: it runs the launch once it has finished.
bool GameControllerBase::HandLaunchToLoader(const engine::Action& launch) {
    LoaderBase* loader = engine::FindObjectOfType<LoaderBase>();
    // A loader already marked for destruction cannot be relied on to finish, so the caller falls
    // back to the delayed call.
    if (!loader || loader->destroyRequested()) return false;
    loader->OnLoaderComplete = launch;
    return true;
}

void GameControllerBase::Launch() {
    // Raises the launch event at most once per controller. The flag is set before the event, so a
    // handler that leads back here does nothing.
    if (launched_) return;
    launched_ = true;
    if (!Events::OnGameLaunched.empty()) Events::OnGameLaunched.Invoke();
}

void GameControllerBase::OnUpdate() {
    HandleDebugGestures();
    // Written every frame, so a lasting change of speed must go through the timeScale field.
    // Skipped while paused, or it would overwrite the zero set by Pause.
    if (!_isPaused) engine::Time::set_timeScale(timeScale);
}

namespace {
void OpenAdsDebugMode() {
    if (Managers::Ads::AdsManager* ads = Managers::Ads::AdsManager::Instance()) ads->OpenDebugMode();
}
}  // namespace

// Watches for two hidden gestures, with y growing upwards. Eleven presses in a row in the top-left
// fifth, with debugEnabled on, open the ads debug mode. A drag from the middle of the left edge to
// the top-left corner and on to the top-right corner opens the console. On a 1000 x 2000 screen
// the drag starts at x < 100 and y from 800 to 1200, passes x < 100 and y > 1800, and ends at x >
// 900 and y > 1800.
void GameControllerBase::HandleDebugGestures() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const float x = pointer.x, y = pointer.y;
    // Held on the way up the left edge: the pointer has reached the top-left corner.
    const auto checkTopLeft = [&] {
        if (x < 0.1f * w && y > 0.9f * h) debugPhase = 2;
    };

    if (engine::Input::GetMouseButtonDown(0)) {
        if (x < 0.2f * w && y > 0.8f * h && debugEnabled) {
            // A press outside the area resets the count, so the eleven must be consecutive.
            if (++debugClick >= 11) {
                debugClick = 0;
                OpenAdsDebugMode();
            }
        } else {
            debugClick = 0;
        }
        if (x < 0.1f * w && y > 0.4f * h && y < 0.6f * h) {
            debugPhase = 1;
            checkTopLeft();
        } else {
            debugPhase = 0;
        }
    } else if (debugPhase == 1) {
        checkTopLeft();
    }

    if (engine::Input::GetMouseButtonUp(0)) {
        if (x > 0.9f * w && y > 0.9f * h && debugPhase == 2) debugConsoleVisible = true;
        // Cleared only after the test above has read it; any release ends the drag, complete or
        // not.
        debugPhase = 0;
    }
}

void GameControllerBase::OnGui() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The console is laid out for a screen 600 units high.
    const engine::Matrix4 remembered = engine::Gui::matrix();
    // On a screen 1200 pixels high the scale is 2, so a control 30 units high takes 60 pixels.
    const float scale = h / 600.0f;
    engine::Gui::set_matrix(glm::scale(engine::Matrix4(1.0f), engine::Vector3(scale, scale, 1.0f)));
    if (debugConsoleVisible) {
        engine::Gui::DrawTexture({0.0f, 0.0f, w, h}, *debugTexture);
        if (debugGameData)
            DrawGamedataDebug();
        else
            DrawDefaultDebugConsole();
        if (engine::Gui::Button("Close Debug Console")) {
            debugConsoleVisible = false;
            // Makes the console open on its default page next time.
            debugGameData = false;
        }
    }
    // Put back also when hidden: the other components' GUI passes draw in
    // plain pixels after this one.
    engine::Gui::set_matrix(remembered);
}

void GameControllerBase::DrawDefaultDebugConsole() {
    using engine::Gui;
    Gui::Label(engine::Application::identifier());
    Gui::Label("Version : " + engine::Application::version());
    Gui::Label("Width : " + std::to_string(engine::Screen::width()));
    Gui::Label("Height : " + std::to_string(engine::Screen::height()));
    logToiOS = Gui::Toggle(logToiOS, "Log to iOS");
    if (Gui::Button("Open ADS Debug Console")) OpenAdsDebugMode();
    if (Gui::Button("Show GameData")) debugGameData = true;
    // The caption is the current language; a click moves on to the next one.
    if (Gui::Button(GameText::GameLanguageName(language()))) set_language(GameText::GameTextUtils::GetNextLanguage());
    if (Gui::Button("Reset")) {
        // Nothing to reset yet; the button stands ready for a game that needs it.
    }
}

// Changes only the engine's values. The timeScale and volume fields keep the game's own settings,
// from which Resume restores both.
void GameControllerBase::Pause() {
    _isPaused = true;
    engine::Time::set_timeScale(0.0f);
    engine::AudioListener::set_volume(0.0f);
}

void GameControllerBase::Resume() {
    _isPaused = false;
    engine::Time::set_timeScale(timeScale);
    engine::AudioListener::set_volume(volume);
}

// The pause state changes before the event is raised, so handlers already see the new one. With
// autoPause off, neither event is raised.
void GameControllerBase::OnApplicationFocus(bool focused) {
    if (!autoPause) return;
    if (focused) {
        Resume();
        if (!Events::OnGameFocusIn.empty()) Events::OnGameFocusIn.Invoke();
    } else {
        Pause();
        if (!Events::OnGameFocusOut.empty()) Events::OnGameFocusOut.Invoke();
    }
}

void GameControllerBase::OnApplicationQuit() {
    // Checked first, because record() would otherwise log an error and create a fallback that is
    // never saved.
    if (!PlayerDataManager::Instance()) return;
    record().lastPlayedDate = DateTextOfNow();
    SavePlayerData();
}

void GameControllerBase::OnBackKeyPressed() {
    if (!Events::OnBackkeyPressed.empty()) Events::OnBackkeyPressed.Invoke();
}

void GameControllerBase::HandleLog(const std::string&, const std::string&, engine::LogType) {}

void GameControllerBase::TriggerHaptic(HapticType hapticType) {
    // The player's setting silences every type of haptic.
    if (!haptic()) return;
    engine::IHapticService& service = engine::Haptics::Service();
    switch (hapticType) {
        case HapticType::Light:
        case HapticType::Medium:
        case HapticType::Heavy: service.ImpactLight(); break;
        case HapticType::Success: service.NotificationSuccess(); break;
        case HapticType::Failure: service.NotificationFailure(); break;
        case HapticType::Warning: service.NotificationWarning(); break;
    }
}

void GameControllerBase::ResetStartTime() { startedTime = DateTextOfNow(); }

// In hours. The start time is kept as text and parsed back here, so the result is no finer than
// that text format.
float GameControllerBase::elapsedTimeSinceStart() const {
    return static_cast<float>(engine::Clock::Now().HoursSince(StringUtils::ToDateTime(startedTime)));
}

float GameControllerBase::elapsedTimeSinceLastPlay() const {
    return static_cast<float>(engine::Clock::Now().HoursSince(StringUtils::ToDateTime(record().lastPlayedDate)));
}

// Counts full 24-hour periods, not calendar days: 47.5 hours give 1, and playing at 23:00 and
// again at 01:00 gives 0.
int GameControllerBase::elapsedDaySinceLastPlay() const {
    return MathUtils::ToInt(std::floor(elapsedTimeSinceLastPlay() / 24.0f));
}

GameText::GameLanguage GameControllerBase::language() const { return record().language; }

// The record and the fonts are updated before the event, so listeners that read language() get the
// new value. The event is raised even if the language stays the same.
void GameControllerBase::set_language(GameText::GameLanguage language) {
    record().language = language;
    engine::FontAsset::set_textLanguage(GameText::GameTextUtils::ToSystemLanguage(language));
    if (!Events::OnLanguageChanged.empty()) Events::OnLanguageChanged.Invoke();
}

bool GameControllerBase::sound() const { return record().sound; }

void GameControllerBase::set_sound(bool sound) {
    record().sound = sound;
    // Uses the listener's pause, not its volume, which Pause and Resume change. Resuming the game
    // therefore does not turn the sound back on for a player who switched it off.
    engine::AudioListener::set_pause(!sound);
}

bool GameControllerBase::haptic() const { return record().haptic; }
void GameControllerBase::set_haptic(bool haptic) { record().haptic = haptic; }

// The setters above change only the record in memory; saving it is left to the store.
void GameControllerBase::SavePlayerData() {
    if (PlayerDataManager* store = PlayerDataManager::Instance()) store->SavePlayerData();
}

PARCEL_REGISTER_TYPE(GameControllerBase)

}  // namespace Framework::Components::Game
