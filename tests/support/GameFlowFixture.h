#pragma once
// The real Main scene run whole and headless over a temporary data directory
// of the test's own: a new world for each test and each restart, frames of a
// fixed step, and a person's taps and back key.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <unistd.h>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Scripts/GameController.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/UIHolder.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopJavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/RectTransform.h"

class GameFlowFixture : public EngineFixture {
protected:
    using State = GameController::State;
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs of the suites at once (two build folders) apart.
        dataDir_ = std::filesystem::temp_directory_path() /
                   (std::string("parcel-") + info->test_suite_name() + "-" + std::to_string(::getpid())) / info->name();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        EngineFixture::SetUp();
    }
    void TearDown() override {
        engine::FrameLoop::Reset();  // closes the store before its directory goes
        std::filesystem::remove_all(dataDir_);
        std::error_code notEmpty;
        std::filesystem::remove(dataDir_.parent_path(), notEmpty);  // the last test of the run takes it
    }
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        // The main scene's file is read on another thread; its read is awaited
        // at the scene-load phase, so a load takes the same frames however busy
        // the machine is.
        engine::SceneManager::set_deterministicLoads(true);
        // Toasts and the rest of the UI thread's work run at a fixed phase of the frame, not on a thread.
        engine::java::JavaBridge::Install(std::make_shared<engine::java::DesktopJavaBridge>(
            engine::java::DesktopJavaBridge::UiThreadMode::FramePhase));
        engine::Screen::SetSize(1080, 1920);
        engine::Application::SetSystemLanguageOverrideForTesting(engine::SystemLanguage::English);
        if (!dataDir_.empty()) {
            engine::PlayerPrefs::Open(dataDir_.string());
            engine::Application::set_persistentDataPath(dataDir_.string());
        }
    }

    // One frame.
    void Step(int n = 1) { Frames(n, kDt); }
    // Steps until done holds; the game time then, or -1 when limit seconds pass first.
    float RunUntil(const std::function<bool()>& done, float limit = 8.0f) {
        const float end = engine::Time::time() + limit;
        while (engine::Time::time() < end) {
            Step();
            if (done()) return engine::Time::time();
        }
        return -1.0f;
    }

    // The main scene on its own: the controller launches it 0.1 s after its start.
    GameController& StartMainAtHome() {
        engine::SceneManager::LoadSceneNow("Main");
        GameController* game = GameController::Instance();
        EXPECT_NE(game, nullptr);
        EXPECT_GT(RunUntil([&] { return game->state == State::Home && !game->uiHolder->isBlocked(); }), 0.0f);
        return *game;
    }
    GameController& StartPlaying() {
        GameController& game = StartMainAtHome();
        Click(*game.uiHolder->homeUI->playButton);
        EXPECT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
        return game;
    }
    // The application ends the ordinary way (its quit moment saves the
    // record) and starts again on the same data directory.
    GameController& Restart() {
        engine::World::Get().SendApplicationQuit();
        ResetEngine();
        return StartMainAtHome();
    }

    // A person's tap on the middle of a button.
    void Click(const Framework::UI::UIButton& button) {
        const engine::Rect r = button.GetComponent<engine::RectTransform>()->screenRect();
        const engine::Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
        engine::Input::FeedPointerDown(centre);
        Step();
        engine::Input::FeedPointerUp(centre);
        Step();
    }
    void Back() {
        engine::Input::FeedBackKey();
        Step();
    }

    std::filesystem::path dataDir_;
    LogCapture log;
};
