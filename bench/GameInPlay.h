#pragma once
// The game in play for the render benchmarks: the main scene with the bot
// aiming and firing, level 1 or the longest level, from the moment the truck
// drives, at a chosen quality preset; every frame drawn by the given
// renderer and shown in the given window.

#include <filesystem>
#include <string>
#include <unistd.h>

#include "AutoPlayer.h"
#include "Framework/Managers/Quality/QualityManager.h"
#include "InputSession.h"
#include "LevelStart.h"
#include "LongestLevel.h"
#include "Scripts/GameController.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

class GameInPlay {
public:
    using GameQuality = Framework::Managers::Quality::GameQuality;

    GameInPlay(engine::Renderer& renderer, engine::Window& window) : window_(window) {
        dir_ = std::filesystem::temp_directory_path() / ("parcel-bench-play-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::FrameLoop::Reset();
        engine::Application::set_persistentDataPath(dir_.string());
        engine::Audio::Open(engine::Audio::Mode::Silent);
        engine::Random::InitState(static_cast<int>(InputSession::kFixedDtSeed));
        renderer.Install(engine::World::Get());
        engine::World::Get().hooks().input = [this] { bot_.Step(); };
    }
    ~GameInPlay() {
        engine::FrameLoop::Reset();
        std::filesystem::remove_all(dir_);
    }
    GameInPlay(const GameInPlay&) = delete;
    GameInPlay& operator=(const GameInPlay&) = delete;

    // Loads the game and plays up to the truck's start; false, with error set, when it cannot.
    bool Start(bool longest, GameQuality quality, std::string& error) {
        engine::SceneManager::LoadSceneNow("Main");
        if (longest) {
            for (int i = 0; i < 600 && !(GameController::Instance()->state == GameController::State::Home &&
                                         GameController::Instance()->currentLevel);
                 ++i)
                Frame();
            level_ = LongestLevel();
            LevelStart start(level_);
            if (!start.Step(error)) return false;
        }
        for (int i = 0; i < 600 && GameController::Instance()->state != GameController::State::Playing; ++i) Frame();
        if (GameController::Instance()->state != GameController::State::Playing) {
            error = "the game did not reach play";
            return false;
        }
        // The preset under test, in place of the one this machine's processor gets.
        if (auto* manager = engine::FindObjectOfType<Framework::Managers::Quality::QualityManager>())
            manager->ChangeQuality(quality);
        return true;
    }

    // A frame drawn, then shown: between the two its picture can be read.
    void Step() { engine::FrameLoop::Run(1.0f / 60.0f); }
    void Show() { window_.Swap(); }
    void Frame() {
        Step();
        Show();
    }

    int level() const { return level_; }
    int shots() const { return bot_.shots(); }

private:
    engine::Window& window_;
    std::filesystem::path dir_;
    AutoPlayer bot_;
    int level_ = 1;
};
