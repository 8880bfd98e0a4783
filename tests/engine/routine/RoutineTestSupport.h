/*
 * Gives each test a clean engine before and after it and turns results into values that are easy
 * to compare. The fixture resets the frame loop and routes log messages into a list that keeps
 * only errors. Tests then make hosts in the global world, start routines on them and advance
 * frames by hand, which keeps frame counts exact. A derived fixture with its own SetUp has to call
 * this one first.
 */
#pragma once
// Small pieces shared by the routine tests: a fresh world per test, captured
// error lines, a component to own routines, and a readable form of a wait.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace routine_test {

// A component that only owns routines.
class Host : public engine::Component {
    PARCEL_TYPE(Host, ::engine::Component)
};

// Seconds go through default stream formatting, so 0.5 becomes "s0.5". The last return covers a
// kind outside the listed ones.
inline std::string Describe(const engine::Wait& wait) {
    switch (wait.kind()) {
        case engine::Wait::Kind::NextFrame:
            return "next";
        case engine::Wait::Kind::EndOfFrame:
            return "eof";
        case engine::Wait::Kind::Routine:
            return "routine";
        case engine::Wait::Kind::Seconds: {
            std::ostringstream out;
            out << "s" << wait.seconds();
            return out.str();
        }
    }
    return "?";
}

inline std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    // The separator depends on the text so far, so an empty list gives "" and there is no leading
    // space.
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        engine::Log::SetSink([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Error) errors.push_back(message);
        });
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        // The sink captured this fixture, so it must be removed before the fixture is destroyed; a
        // later log line would otherwise write into a dead errors list.
        engine::Log::SetSink(nullptr);
    }

    engine::World& world() { return engine::World::Get(); }
    Host& NewHost(const std::string& name = "host") {
        return *world().CreateGameObject(name)->AddComponent<Host>();
    }
    void RunFrames(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine::FrameLoop::Run(dt);
    }

    std::vector<std::string> errors;
};

}  // namespace routine_test
