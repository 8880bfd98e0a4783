/*
 * Feeds raw pointer events to the engine and checks how InputManager turns them into a pointer
 * position and press and release events. Events only reach the manager when a frame runs, so the
 * Down, Move and Up helpers each feed one event and then advance one frame. The manager keeps its
 * own ScreenPoint, moved by the drag's difference rather than set to the touch, and the world and
 * viewport points are other views of that position.
 */
#include <gtest/gtest.h>

#include "../../support/EngineFixture.h"
#include "Scripts/InputManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace {

class InputManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The size must be set before the manager exists, since its starting point is the centre,
        // 270 x 480 here.
        engine::Screen::SetSize(540, 960);
        manager = engine::World::Get().CreateGameObject("Input")->AddComponent<InputManager>();
        manager->OnPressed += [this] { ++pressed; };
        manager->OnReleased += [this] { ++released; };
        Frames(1);
    }
    void Down(float x, float y) { engine::Input::FeedPointerDown({x, y}); Frames(1); }
    void Move(float x, float y) { engine::Input::FeedPointerMove({x, y}); Frames(1); }
    void Up(float x, float y) { engine::Input::FeedPointerUp({x, y}); Frames(1); }

    InputManager* manager = nullptr;
    int pressed = 0, released = 0;
};

TEST_F(InputManagerTest, StartsAtTheScreenCentreAndMovesLikeATrackpad) {
    EXPECT_EQ(manager->ScreenPoint, engine::Vector2(270, 480));
    Down(100, 100);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(manager->ScreenPoint, engine::Vector2(270, 480)) << "a press alone does not move";
    Move(130, 80);
    // The drag went from (100, 100) to (130, 80), so (30, -20) is added to the centre (270, 480).
    EXPECT_EQ(manager->ScreenPoint, engine::Vector2(300, 460));
    Up(130, 80);
    EXPECT_EQ(released, 1);
    Frames(3);
    EXPECT_EQ(released, 1) << "released once per touch";
    // The next drag continues from where the last one ended.
    Down(500, 500);
    Move(490, 510);
    // A new touch at (500, 500) causes no jump; only its movement of (-10, 10) is added to (300,
    // 460).
    EXPECT_EQ(manager->ScreenPoint, engine::Vector2(290, 470));
}

TEST_F(InputManagerTest, PressAndReleaseBetweenTwoFramesAreNotSeen) {
    engine::Input::FeedPointerDown({10, 10});
    engine::Input::FeedPointerUp({10, 10});
    Frames(2);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(released, 0);
}

TEST_F(InputManagerTest, WorldPointRoundTripsAtDepthTen) {
    manager->set_WorldPoint({0, 2});
    EXPECT_NEAR(manager->WorldPoint().x, 0, 1e-3);
    EXPECT_NEAR(manager->WorldPoint().y, 2, 1e-3);
    manager->set_ViewportPoint({0.25f, 0.75f});
    // The setters write through to ScreenPoint: 0.25 * 540 = 135 and 0.75 * 960 = 720.
    EXPECT_NEAR(manager->ScreenPoint.x, 135, 1e-3);
    EXPECT_NEAR(manager->ScreenPoint.y, 720, 1e-3);
    EXPECT_NEAR(manager->ViewportPoint().x, 0.25f, 1e-5);
}

TEST_F(InputManagerTest, WorldLimiterClampsEachAxisAndForgetsTheOvershoot) {
    // The limits read as x from -1.2 to 1.2 and y from 2 to 6, as the clamped values below show.
    manager->inputLimiter = std::make_shared<WorldLimiter>(engine::Rect{-1.2f, 2.0f, 1.2f, 6.0f});
    manager->set_WorldPoint({0, 2});
    EXPECT_NEAR(manager->WorldPoint().y, 2, 1e-3) << "the setter does not clamp";
    Down(0, 0);
    Move(2000, 3000);  // far beyond both upper bounds
    EXPECT_NEAR(manager->WorldPoint().x, 1.2f, 1e-3);
    EXPECT_NEAR(manager->WorldPoint().y, 6.0f, 1e-3);
    Move(1990, 3000);  // back inward at once
    // Ten pixels back already leave the edge. Were the overshoot kept, the pointer would stick at
    // 1.2 until the whole excess had been dragged back.
    EXPECT_LT(manager->WorldPoint().x, 1.2f);
    Move(-5000, -5000);
    EXPECT_NEAR(manager->WorldPoint().x, -1.2f, 1e-3);
    EXPECT_NEAR(manager->WorldPoint().y, 2.0f, 1e-3);
}

TEST_F(InputManagerTest, WithoutALimiterThePointerMayLeaveTheScreen) {
    Down(0, 0);
    Move(-1000, 0);
    EXPECT_FLOAT_EQ(manager->ScreenPoint.x, 270 - 1000);
}

}  // namespace
