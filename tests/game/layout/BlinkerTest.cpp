/*
 * Runs the small components that change a group's alpha, a sprite's colour or a label's text from
 * frame to frame. Each test builds its objects in the world, steps it with Frames and compares the
 * result after given frames. The tables list the value expected after each step, so they pin down
 * the frame of a change as well as its outcome. Cases that share a test use a fresh object each,
 * because a blinker carries its progress from one frame to the next.
 */
#include <vector>

#include "../../engine/ui/UITestSupport.h"
#include "Framework/UI/CanvasGroupBlinker.h"
#include "Framework/UI/SpriteBlinker.h"
#include "Framework/UI/TextSync.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TextLabel.h"

namespace {

using Framework::UI::CanvasGroupBlinker;
using Framework::UI::SpriteBlinker;
using Framework::UI::TextSync;
using engine::Color;
using ui_test::UITest;

using BlinkerTest = UITest;

TEST_F(BlinkerTest, TheCanvasGroupTogglesOnceMoreThanItsTimeHasPassed) {
    struct Case {
        float time, dt, startAlpha;
        std::vector<float> alphas;  // after each frame
    } cases[] = {
        // The default 0.1 s: two frames of 0.05 reach it, the third passes it.
        {0.1f, 0.05f, 1.0f, {1, 1, 0, 0, 0, 1, 1, 1, 0}},
        {0.1f, 0.05f, 0.9f, {0.9f, 0.9f, 1}},  // exactly 0.9 counts as off
        {0.1f, 0.05f, 0.91f, {0.91f, 0.91f, 0}},
        {0.1f, 0.05f, 0.0f, {0, 0, 1}},
        {0.125f, 0.03125f, 1.0f, {1, 1, 1, 1, 0}},
        {0.1f, 0.2f, 1.0f, {0, 1, 0}},  // long frames toggle every frame, once each
    };
    for (const Case& c : cases) {
        auto* go = engine::World::Get().CreateGameObject("Blink");
        auto* group = go->AddComponent<engine::CanvasGroup>();
        group->set_alpha(c.startAlpha);
        auto* blinker = go->AddComponent<CanvasGroupBlinker>();
        // The default is checked before the case overwrites it.
        EXPECT_FLOAT_EQ(blinker->time, 0.1f);
        blinker->time = c.time;
        for (std::size_t i = 0; i < c.alphas.size(); ++i) {
            Frames(1, c.dt);
            EXPECT_FLOAT_EQ(group->alpha(), c.alphas[i]) << "time " << c.time << ", dt " << c.dt << ", from "
                                                         << c.startAlpha << ", frame " << i + 1;
        }
        engine::World::Get().Destroy(go);
    }
}

// The blinker counts scaled time. Twenty frames at scale 0 would otherwise add a full second, ten
// times the limit. Once time runs again, three frames are needed, as from a fresh start.
TEST_F(BlinkerTest, TheCanvasGroupHoldsWhileGameTimeStands) {
    auto* go = engine::World::Get().CreateGameObject("Blink");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<CanvasGroupBlinker>();
    engine::Time::set_timeScale(0.0f);
    Frames(20, 0.05f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    engine::Time::set_timeScale(1.0f);
    Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

// The first frame already changes the colour, and then each change is held for two frames. Alpha
// above 0.5 turns to clear, anything else to white, so the starting red is not restored.
TEST_F(BlinkerTest, TheSpriteFlipsBetweenClearAndWhiteEverySecondFrame) {
    struct Case {
        Color start;
        std::vector<Color> colours;  // after each frame
    } cases[] = {
        {Color(1, 0, 0, 1), {Color::clear(), Color::clear(), Color::white(), Color::white(), Color::clear()}},
        {Color(0.2f, 0.4f, 0.6f, 0.5f), {Color::white(), Color::white(), Color::clear()}},  // 0.5 is not above
    };
    for (const Case& c : cases) {
        auto* go = engine::World::Get().CreateGameObject("Sprite");
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->color = c.start;
        go->AddComponent<SpriteBlinker>();
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            Frames(1);
            EXPECT_EQ(sprite->color, c.colours[i]) << "frame " << i + 1 << " from alpha " << c.start.a;
        }
        engine::World::Get().Destroy(go);
    }
}

TEST_F(BlinkerTest, TextSyncCopiesTheTargetsTextEveryFrame) {
    auto* canvas = MakeCanvas();
    auto* shown = MakeRect(canvas, "Shown")->AddComponent<engine::TextLabel>();
    auto* source = MakeRect(canvas, "Source")->AddComponent<engine::TextLabel>();
    auto* sync = canvas->AddComponent<TextSync>();
    sync->text = shown;
    sync->targetText = source;
    for (const char* text : {"LEVEL 3", "", "ÉTAPE 4"}) {
        source->set_text(text);
        // Overwriting the label each round means that a copy made in an earlier round cannot
        // satisfy the check.
        shown->set_text("stale");
        Frames(1);
        EXPECT_EQ(shown->text(), text);
    }
    // With its source gone the component must skip the copy and leave the last text standing.
    sync->targetText = nullptr;
    Frames(1);
    EXPECT_EQ(shown->text(), "ÉTAPE 4") << "no source: left as it is";
}

}  // namespace
