/*
 * Builds the game's scene from code and drives it in fixed time steps, so that tests can follow
 * the game frame by frame. The Make functions create the pieces in the world; MakeGame calls them
 * in the order they depend on each other, ends with the controller, and runs up to the home
 * screen. Tests then raise hooks or feed taps, let frames pass with RunFor or RunUntil, and read
 * the results from the controller, the screens, the played sounds, the recorded level events and
 * the log. The world owns the objects placed in it, while the fixture owns the clips and level
 * templates, which have to outlive their users.
 */
#pragma once
// The game's main scene put together in code, piece by piece, so that a test
// can leave a piece out: the store, the input, sounds, analytics with a
// recording adapter, the authored truck, the screens, the ten commands and
// the controller with level templates made here. Sounds and analytics are
// recorded for the assertions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "../../support/PlayerStore.h"
#include "Commands/DoContinueGame.h"
#include "Commands/DoReset.h"
#include "Commands/DoStartGame.h"
#include "Commands/DoStartHome.h"
#include "Commands/OnDied.h"
#include "Commands/OnGameCleared.h"
#include "Commands/OnGameLaunched.h"
#include "Commands/UI/Complete/OnContinueButtonClicked.h"
#include "Commands/UI/Fail/OnRetryButtonClicked.h"
#include "Commands/UI/Home/OnPlayButtonClicked.h"
#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "Framework/Managers/Analytics/AnalyticsNetwork.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Scripts/Finish.h"
#include "Scripts/GameController.h"
#include "Scripts/InputManager.h"
#include "Scripts/UIHolder.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace gametest {

using Framework::Managers::Analytics::LevelEventType;

// Records the level events it is given, with the game time of each.
class RecordingNetwork : public Framework::Managers::Analytics::AnalyticsNetwork {
    PARCEL_TYPE(RecordingNetwork, ::Framework::Managers::Analytics::AnalyticsNetwork)
public:
    struct LevelCall {
        LevelEventType type;
        int level;
        int score;
        float time;
        // Leaves out the time, so that a recorded event can be compared with an expected one whose
        // moment is not known.
        bool operator==(const LevelCall& o) const { return type == o.type && level == o.level && score == o.score; }
    };
    // Static, so a test can read the events without holding the recorder. For the same reason they
    // outlast the world, and ResetEngine has to clear them.
    static inline std::vector<LevelCall> levelEvents;

    static void Describe(engine::reflect::Fields<RecordingNetwork>&) {}
    void Initialize() override {}
    void GameEvent(Framework::Managers::Analytics::GameEventType, int) override {}
    void LevelEvent(LevelEventType type, int level, int score) override {
        levelEvents.push_back({type, level, score, engine::Time::time()});
    }
    void AdsEvent(Framework::Managers::Analytics::AdsEventType, Framework::Managers::Ads::AdsManager::AdsType,
                  const std::string&) override {}
    void ResourcesEvent(Framework::Managers::Analytics::ResourceEventType, int, const std::string&,
                        const std::string&) override {}
    void CustomEvent(const std::vector<std::string>&) override {}
};

// Builds an expected event for comparison with levelEvents. The time is a plain 0, since the
// comparison passes over it.
inline RecordingNetwork::LevelCall Call(LevelEventType type, int level, int score) { return {type, level, score, 0}; }

// Fifty frames to the second; the frame counts in the tests are worked out from this.
constexpr float kDt = 0.02f;
// Half of the 1080 by 1920 screen that ResetEngine sets; the two have to change together, or taps
// miss the buttons.
inline const engine::Vector2 kCentre{540, 960};  // where every screen's button sits

// Holds the pieces of the scene and the helpers that run it. The pointers truck, screens and game
// are filled by MakeGame, or by a test that makes its pieces itself; helpers such as record() and
// PlayToDriving() need game to be set.
class GameFixture : public EngineFixture {
protected:
    // Puts back what a test may have changed outside the world: recorded events, random numbers,
    // screen size and language. The fixed seed makes runs repeatable, and English is set because
    // labels are compared with English text. A test may also call this midway to begin again with
    // an empty world, and must then make its pieces anew.
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        RecordingNetwork::levelEvents.clear();
        engine::Random::InitState(7);
        engine::Screen::SetSize(1080, 1920);
        engine::Application::SetSystemLanguageOverrideForTesting(engine::SystemLanguage::English);
    }
    // The engine goes down first, so that the templates are still there while it lets go of the
    // objects copied from them.
    void TearDown() override {
        EngineFixture::TearDown();
        templates_.clear();
    }

    static engine::World& world() { return engine::World::Get(); }

    // ---- the pieces, in the main scene's order ----

    static Framework::Managers::PlayerData::PlayerDataManager* MakeStore() { return CreatePlayerStore(); }

    static InputManager* MakeInput() { return world().CreateGameObject("InputManager")->AddComponent<InputManager>(); }

    // A sound manager that knows the game's sounds, with enough sources that
    // no play cuts off another within a test.
    Framework::Managers::Sound::SoundManager* MakeSounds() {
        engine::GameObject* go = world().CreateGameObject("SoundManager");
        // Kept inactive until the clips and the number of sources are set, so that the manager
        // starts up with its full configuration.
        go->SetActive(false);
        sounds_ = go->AddComponent<Framework::Managers::Sound::SoundManager>();
        // Played() reads one sound from each source, so this is also the largest number of plays a
        // test can list.
        sounds_->maxStreams = 32;
        for (const char* name : {"Panpare", "Puk", "Hit", "Hurt", "Pop", "Doong", "Toure", "Click"}) {
            // Thirty seconds of samples at 8000 a second, far longer than the tests wait, so a
            // clip does not run out in the middle of one.
            clips_.push_back(engine::AudioClip::Create(name, 8000, 1, std::vector<float>(8000 * 30, 0.1f)));
            // The clip stays owned by clips_; the manager is handed a pointer to it.
            sounds_->soundClipSources.emplace_back(clips_.back().get());
        }
        go->SetActive(true);
        return sounds_;
    }

    // The names of the sounds played so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        // Without MakeSounds there is nothing to read, and the list is empty instead of the call
        // failing.
        if (!sounds_) return out;
        // The sources are taken in turn from index 0, so walking up to the next free one gives the
        // sounds in the order they were played. Two plays of one sound take two sources and are
        // listed twice.
        for (int i = 0; i < sounds_->nextSourceIndex(); ++i) {
            const engine::AudioSource* source = sounds_->sources()[static_cast<std::size_t>(i)].get();
            if (source && source->clip()) out.push_back(source->clip()->name());
        }
        return out;
    }
    int PlayedCount(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const std::string& s : Played()) n += s == name;
        return n;
    }

    static Framework::Managers::Analytics::AnalyticsManager* MakeAnalytics() {
        engine::GameObject* go = world().CreateGameObject("AnalyticsManager");
        // Inactive until the recorder is in the list, so that the manager finds its network when
        // it starts. The recorder is a child and stays inactive with it.
        go->SetActive(false);
        auto* manager = go->AddComponent<Framework::Managers::Analytics::AnalyticsManager>();
        auto* network = world().CreateGameObject("Recorder", &go->transform())->AddComponent<RecordingNetwork>();
        manager->analyticsNetworks.emplace_back(network);
        go->SetActive(true);
        return manager;
    }

    // The authored truck, with its camera, cannon, arc and cross-hair.
    static Vehicle* MakeTruck(engine::Vector3 position = engine::Vector3(0.0f)) {
        // The template already holds the truck's parts as children, so MakeController can find the
        // camera under it by name.
        engine::GameObject* truck = engine::Instantiate(engine::Assets::Template("Truck"));
        truck->transform().set_position(position);
        return truck->GetComponent<Vehicle>();
    }
    static engine::GameObject* MakeFromTemplate(const std::string& name, engine::Vector3 position) {
        engine::GameObject* go = engine::Instantiate(engine::Assets::Template(name));
        go->transform().set_position(position);
        return go;
    }

    static engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, engine::Vector2 size) {
        // Without a parent the object becomes a root of the world, as the UI's own root does.
        engine::GameObject* go = world().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go->AddComponent<engine::RectTransform>()->set_sizeDelta(size);
        return go;
    }
    static engine::TextLabel* Label(engine::GameObject* parent, const std::string& name) {
        return Rect(parent, name, {400, 100})->AddComponent<engine::TextLabel>();
    }
    static Framework::UI::UIButton* Button(engine::GameObject* parent) {
        engine::GameObject* go = Rect(parent, "Button", {400, 200});
        // The image gives a press something to hit. Its raycast stays on here, while the hand, the
        // tint and the fader switch theirs off.
        go->AddComponent<engine::Image>();
        return go->AddComponent<Framework::UI::UIButton>();
    }
    // Makes a full-size screen of type T, which must have a canvasGroup field. The group sits on
    // the screen's own object, so its alpha covers the labels and buttons added beneath it later.
    template <class T>
    static T* ScreenOf(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* go = Rect(parent, name, {1080, 1920});
        auto* screen = go->AddComponent<T>();
        screen->canvasGroup = go->AddComponent<engine::CanvasGroup>();
        return screen;
    }

    // The screen holder and its screens; each screen's button sits at the centre.
    static UIHolder* MakeScreens() {
        engine::GameObject* root = Rect(nullptr, "UI", {1080, 1920});
        // Everything below is built under an inactive root, so no screen starts up while its
        // labels, buttons or groups are still unset.
        root->SetActive(false);
        root->AddComponent<engine::Canvas>();
        auto* holder = root->AddComponent<UIHolder>();

        holder->homeUI = ScreenOf<HomeUI>(root, "Home");
        holder->homeUI->levelText = Label(&holder->homeUI->gameObject(), "Level");
        holder->homeUI->playButton = Button(&holder->homeUI->gameObject());

        holder->playUI = ScreenOf<PlayUI>(root, "Play");
        holder->playUI->levelText = Label(&holder->playUI->gameObject(), "Level");
        engine::GameObject* tutorialObject = Rect(&holder->playUI->gameObject(), "Tutorial", {600, 400});
        auto* tutorial = tutorialObject->AddComponent<Tutorial>();
        tutorial->canvasGroup = tutorialObject->AddComponent<engine::CanvasGroup>();
        engine::GameObject* hand = Rect(tutorialObject, "Hand", {100, 100});
        tutorial->hand = hand->AddComponent<engine::Image>();
        // The hand is just a picture; as a raycast target it could take presses meant for
        // something beneath it.
        tutorial->hand->raycastTarget = false;
        tutorial->trailRenderer = hand->AddComponent<engine::TrailRenderer>();
        holder->playUI->tutorial = tutorial;

        holder->faiUI = ScreenOf<FailUI>(root, "Fail");
        holder->faiUI->levelText = Label(&holder->faiUI->gameObject(), "Level");
        holder->faiUI->retryButton = Button(&holder->faiUI->gameObject());

        holder->completeUI = ScreenOf<CompleteUI>(root, "Complete");
        // The labels hang on this panel and so grow with it when Show() scales it up from 0. The
        // button hangs on the screen itself and keeps its size, so a tap at the centre does not
        // depend on how far the panel has grown.
        engine::GameObject* panel = Rect(&holder->completeUI->gameObject(), "Holder", {800, 800});
        holder->completeUI->holder = panel->GetComponent<engine::RectTransform>();
        holder->completeUI->levelText = Label(panel, "Level");
        holder->completeUI->scoreText = Label(panel, "Score");
        holder->completeUI->continueButton = Button(&holder->completeUI->gameObject());
        holder->completeUI->ribbonFallingEffect =
            world().CreateGameObject("Ribbons", &holder->completeUI->transform())->AddComponent<engine::ParticleSystem>();
        // The ribbons may start only when Show() has waited its tenth of a second. If they played
        // on waking, the test that cancels this wait would find them running.
        holder->completeUI->ribbonFallingEffect->main.playOnAwake = false;

        holder->tintUI = ScreenOf<TintUI>(root, "Tint");
        // The tint covers the whole screen; with its raycast on, a flash would swallow the taps on
        // the buttons below.
        holder->tintUI->gameObject().AddComponent<engine::Image>()->raycastTarget = false;

        engine::GameObject* fader = Rect(root, "Fader", {1080, 1920});
        fader->AddComponent<engine::Image>()->raycastTarget = false;
        holder->faderUI = fader->AddComponent<Framework::UI::FaderUI>();
        holder->faderUI->canvasGroup = fader->AddComponent<engine::CanvasGroup>();

        // Made last, after the screens it has to cover: while it is on, a tap at the centre must
        // not reach their buttons.
        engine::GameObject* blocker = Rect(root, "Blocker", {1080, 1920});
        blocker->AddComponent<engine::Image>();  // catches every press while on
        holder->blockerUI = blocker->AddComponent<Framework::UI::BlockerUI>();

        // Wakes the whole tree at once, now that the references are in place.
        root->SetActive(true);
        return holder;
    }

    // The commands answer the hooks that the controller and the screens raise. They must exist
    // before the controller launches the game, or nobody hears the launch and the home screen
    // never comes.
    static engine::GameObject* MakeCommands() {
        engine::GameObject* go = world().CreateGameObject("Commands");
        go->AddComponent<Commands::OnGameLaunched>();
        go->AddComponent<Commands::DoReset>();
        go->AddComponent<Commands::DoStartHome>();
        go->AddComponent<Commands::UI::Home::OnPlayButtonClicked>();
        go->AddComponent<Commands::DoStartGame>();
        go->AddComponent<Commands::OnGameCleared>();
        go->AddComponent<Commands::UI::Complete::OnContinueButtonClicked>();
        go->AddComponent<Commands::OnDied>();
        go->AddComponent<Commands::UI::Fail::OnRetryButtonClicked>();
        go->AddComponent<Commands::DoContinueGame>();
        return go;
    }

    // Level template n: its start marker at (4n, 0, 2); a copy therefore
    // lies at (-4n, 0, 0). A finish line far ahead, which the tests reach
    // by raising the cleared hook.
    engine::GameObject* MakeLevelTemplate(int n, bool withFinish = true) {
        // Detached objects are not part of the world, so a search for levels finds the running
        // copy and not its template. Their ownership passes to templates_ below.
        auto root = engine::World::CreateDetached("Level" + std::to_string(n));
        auto marker = engine::World::CreateDetached("Start");
        marker->transform().set_localPosition(engine::Vector3(4.0f * static_cast<float>(n), 0.0f, 2.0f));
        auto* level = root->AddComponent<Level>();
        level->startPosition = &marker->transform();
        // With false the marker keeps its local position, so it stays at (4n, 0, 2) relative to
        // the level.
        marker->transform().SetParent(&root->transform(), false);
        if (withFinish) {
            auto finish = engine::World::CreateDetached("Finish");
            finish->AddComponent<Finish>();
            finish->transform().set_localPosition(engine::Vector3(1000.0f, 0.0f, 0.0f));
            finish->transform().SetParent(&root->transform(), false);
            templates_.push_back(std::move(finish));
        }
        // Marked once the marker and the finish hang on the root, when the template is complete.
        engine::World::MarkTemplate(*root);
        templates_.push_back(std::move(marker));  // children before their parent
        templates_.push_back(std::move(root));
        // The plain pointer stays good when templates_ grows: the vector then moves its
        // unique_ptrs, not the objects they own.
        return templates_.back().get();
    }

    // Makes a controller with templates for levels 1 to levelCount, each with a finish. The store
    // should exist before it, as the controller works on the player's record. The truck may be
    // null; the camera is then left unset too, which suits tests that need the controller for its
    // state alone.
    GameController* MakeController(Vehicle* truck, UIHolder* screens, int levelCount) {
        engine::GameObject* go = world().CreateGameObject("GameController");
        go->SetActive(false);
        auto* controller = go->AddComponent<GameController>();
        controller->vehicle = truck;
        controller->uiHolder = screens;
        if (engine::Transform* camera = truck ? truck->transform().Find("GameCamera") : nullptr)
            controller->gameCamera =
                camera->gameObject().GetComponent<Framework::Components::CameraComponents::GameCamera>();
        // Level n ends up at index n - 1, so the order of this loop is what makes the numbers
        // match the names.
        for (int n = 1; n <= levelCount; ++n) controller->levels.emplace_back(MakeLevelTemplate(n)->GetComponent<Level>());
        // Comes last because the controller looks through its levels as soon as it is active and
        // reports each one that lacks a finish.
        go->SetActive(true);
        return controller;
    }

    // The whole game; the controller launches it 0.1 s after its start, and
    // runFrames runs up to the home screen.
    GameController* MakeGame(int levelCount = 3, bool runToHome = true) {
        // The order matters: the store and the managers come before the objects that use them, the
        // commands before the controller that raises their hooks, and the truck and the screens
        // before the controller that is given them.
        MakeStore();
        MakeInput();
        MakeSounds();
        MakeAnalytics();
        truck = MakeTruck();
        screens = MakeScreens();
        MakeCommands();
        game = MakeController(truck, screens, levelCount);
        // Forty frames are 0.8 s, past the 0.62 s at which the blocker goes, so that a tap on the
        // home screen works. Pass false for runToHome to watch the launch itself.
        if (runToHome) Frames(40, kDt);  // launch at 0.12 s, unblock 0.5 s later
        return game;
    }

    // Gives the live record, not a copy: a test that writes its level chooses what the next load
    // brings. It goes through game, so the controller and the store must have been made.
    Data::PlayerData& record() const { return *game->playerData(); }

    // Runs frames until done() holds (checked after each frame) or limit
    // seconds pass; returns the game time it first held, or -1.
    static float RunUntil(const std::function<bool()>& done, float limit = 5.0f) {
        // Measured in game time, so the limit does not depend on how fast the machine runs the
        // frames.
        const float end = engine::Time::time() + limit;
        while (engine::Time::time() < end) {
            // A frame runs before the first check, so a condition that already holds still costs
            // one frame.
            engine::FrameLoop::Run(kDt);
            if (done()) return engine::Time::time();
        }
        return -1.0f;
    }
    // Rounds to the nearest whole frame: 1.1 s gives 55 frames even if the float division comes
    // out slightly below 55, where a plain cast would drop one.
    static void RunFor(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }

    static void Tap(engine::Vector2 p) {
        engine::Input::FeedPointerDown(p);
        // The press and the release each get a frame of their own, so both are seen. A tap
        // therefore takes 0.04 s of game time.
        engine::FrameLoop::Run(kDt);
        engine::Input::FeedPointerUp(p);
        engine::FrameLoop::Run(kDt);
    }

    // Play from the home screen until the truck drives.
    void PlayToDriving() {
        // Raises the hook in place of a tap, so this works whether or not the button can be
        // reached.
        HomeUI::Events::OnPlayButtonClicked.Invoke();
        // RunUntil gives -1 when the time runs out, which fails this check. A failed ASSERT leaves
        // just this helper; the calling test goes on.
        ASSERT_GT(RunUntil([&] { return game->state == GameController::State::Playing; }), 0.0f);
    }

    // Gives an empty name while no level is loaded, as after a load that failed, so that a
    // comparison fails without a null access.
    static std::string LevelName(const GameController* g) {
        return g->currentLevel ? g->currentLevel->gameObject().name() : "";
    }

    LogCapture log;
    // These three point to objects that the world owns. After ResetEngine they are stale until the
    // pieces are made again.
    Vehicle* truck = nullptr;
    UIHolder* screens = nullptr;
    GameController* game = nullptr;
    // Null until MakeSounds has run, which Played() allows for.
    Framework::Managers::Sound::SoundManager* sounds_ = nullptr;
    std::vector<std::unique_ptr<engine::AudioClip>> clips_;
    // Owns the level templates, with their markers and finishes, until TearDown. The controller's
    // list refers to them, so they must not be freed while it can still load a level.
    std::vector<std::unique_ptr<engine::GameObject>> templates_;
};

}  // namespace gametest
