#pragma once
// A fresh tweening library, world and clock per test, with the log captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tweens.h"

namespace tween_test {

// A component whose calls are counted where the count outlives it. Hear
// also writes into the component, so a call after its death is a
// use-after-free that the sanitizer reports.
class Listener : public engine::Component {
    PARCEL_TYPE(Listener, ::engine::Component)
public:
    void Hear() {
        ++heard;
        ++calls;
    }
    int heard = 0;
    static inline int calls = 0;
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        Listener::calls = 0;
        engine::Log::SetSink([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Error) errors.push_back(message);
            if (type == engine::LogType::Warning) warnings.push_back(message);
        });
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        engine::Log::SetSink(nullptr);
    }

    // Tween updates of dt seconds, scaled and unscaled alike.
    static void Step(int updates = 1, float dt = 0.02f) {
        for (int i = 0; i < updates; ++i) engine::tween::Tweens::Update(dt, dt);
    }

    // A linear tween of a plain float with no owner.
    static engine::tween::Tween FloatTo(float& value, float end, float duration) {
        return engine::tween::Tweens::To(
                   nullptr, [&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(engine::tween::Ease::Linear);
    }

    // A listener on a fresh scene object.
    static Listener& NewListener() {
        return *engine::World::Get().CreateGameObject("listener")->AddComponent<Listener>();
    }
    static void DestroyNow(engine::Component& component) {
        engine::World::Get().DestroyImmediate(&component.gameObject());
    }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

}  // namespace tween_test
