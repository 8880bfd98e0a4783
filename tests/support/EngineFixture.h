#pragma once
// A clean engine for each test: an empty world at time 0, an empty in-memory
// player store, and no leftover subscribers in the framework's hooks.

#include <gtest/gtest.h>

#include "Utils/DelayedCaller.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Gui.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    virtual void ResetEngine() {
        engine::FrameLoop::Reset();
        DelayedCaller::Reset();  // the registry outlives worlds
        engine::PlayerPrefs::OpenInMemory();
        engine::PlayerPrefs::DeleteAll();
        engine::AudioListener::Reset();
        engine::Application::SetVersionForTesting(std::nullopt);
        engine::Application::SetSystemLanguageOverrideForTesting(std::nullopt);
        engine::Clock::SetOverrideForTesting(std::nullopt);
        engine::Gui::Shutdown();  // no pointer state carries over between tests
    }

    // Runs n frames of dt seconds each.
    static void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Run(dt);
    }
};
