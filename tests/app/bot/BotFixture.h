#pragma once
// The real main scene run in-process with the autoplay bot feeding the
// input phase, as the executable's --autoplay does: fixed frame time, the
// fixed seed, analytics written under a temporary data directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../support/EngineFixture.h"
#include "AutoPlayer.h"
#include "InputSession.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/SidewalkMover.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/loop/FrameLoop.h"

class BotFixture : public EngineFixture {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        EngineFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  ("parcel-bot-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Application::set_persistentDataPath(dataDir.string());
        engine::Random::InitState(static_cast<int>(InputSession::kFixedDtSeed));
        engine::Screen::SetSize(540, 960);
        engine::SceneManager::LoadSceneNow("Main");
        engine::World::Get().hooks().input = [this] { bot.Step(); };
    }

    void TearDown() override {
        EngineFixture::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    static GameController& Game() { return *GameController::Instance(); }

    // Runs frames until done() holds after a frame or the limit is reached;
    // the number of frames run.
    template <class Done>
    long RunUntil(Done done, long limit) {
        long frames = 0;
        while (frames < limit && !done()) {
            engine::FrameLoop::Run(kDt);
            ++frames;
        }
        return frames;
    }

    struct GoalCount {
        int reached = 0;
        int total = 0;
        int points = 0;  // what all of them are worth together
        int moving = 0;  // of them, on a sidewalk cart
        int bonus = 0;   // of them, worth more than 100
    };
    static GoalCount CountGoals() {
        GoalCount count;
        if (Level* level = Game().currentLevel.get()) {
            for (Goal* goal : level->gameObject().GetComponentsInChildren<Goal>()) {
                ++count.total;
                if (goal->reached()) ++count.reached;
                count.points += goal->points;
                if (goal->gameObject().GetComponentInParent<SidewalkMover>()) ++count.moving;
                if (goal->points > 100) ++count.bonus;
            }
        }
        return count;
    }

    // The analytics lines that say a level was completed with a score.
    int CompleteEvents(int level, int score) const {
        char progression[8];
        std::snprintf(progression, sizeof progression, "%05d", level);
        int found = 0;
        for (const auto& line : AnalyticsLines())
            if (line.value("call", "") == "progression" && line.value("status", "") == "Complete" &&
                line.value("progression01", "") == progression && line.contains("score") && line["score"] == score)
                ++found;
        return found;
    }

    std::vector<nlohmann::json> AnalyticsLines(const char* file = "gameanalytics.jsonl") const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "analytics" / file);
        for (std::string text; std::getline(in, text);)
            if (!text.empty()) lines.push_back(nlohmann::json::parse(text));
        return lines;
    }

    std::filesystem::path dataDir;
    AutoPlayer bot;
};
