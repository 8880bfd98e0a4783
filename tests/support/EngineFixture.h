#pragma once
// A clean engine for each test: a new world at time 0, and with it an empty
// in-memory player store and no leftover subscribers in the hooks.

#include <gtest/gtest.h>

// What the tests on this fixture use all over.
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

    // The reset and then what a fixture sets up for its tests.
    virtual void ResetEngine() { engine::FrameLoop::Reset(); }

    // Runs n frames of dt seconds each.
    static void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Run(dt);
    }
};
