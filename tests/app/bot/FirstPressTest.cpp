// A finger put down before the truck can aim (in the moment after PLAY, or
// during a shot) and still held when it can, aims at once and fires on its
// release: the real main scene, fed by hand instead of by the bot.

#include "BotFixture.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/UIHolder.h"
#include "Scripts/Vehicle.h"
#include "engine/loop/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace {

using State = GameController::State;

class FirstPressTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        engine::World::Get().hooks().input = nullptr;  // the test is the finger
        shots = 0;
        PlayEvents::OnShot += shot_;
    }
    void TearDown() override {
        PlayEvents::OnShot -= shot_;
        BotFixture::TearDown();
    }

    static void Frame() { engine::FrameLoop::Run(kDt); }

    void PressPlay() {
        RunUntil([] { return Game().state == State::Home && !UIHolder::Instance()->isBlocked(); }, 500);
        ASSERT_EQ(Game().state, State::Home);
        const engine::Rect r =
            UIHolder::Instance()->homeUI->playButton->GetComponent<engine::RectTransform>()->screenRect();
        const engine::Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
        engine::Input::FeedPointerDown(centre);
        Frame();
        engine::Input::FeedPointerUp(centre);
        Frame();
        ASSERT_TRUE(UIHolder::Instance()->isBlocked()) << "PLAY was pressed: the screens wait for play";
    }

    // Holds a finger down from now until the truck aims; the frames that took.
    long HoldUntilAiming(long limit) {
        engine::Input::FeedPointerDown(finger);
        return RunUntil([] { return Game().vehicle->state == Vehicle::State::Aiming; }, limit);
    }

    // The aim answers the held finger: the cross-hair shows, follows a drag, and the release fires.
    void DragAndRelease() {
        Vehicle& truck = *Game().vehicle;
        EXPECT_TRUE(truck.crossHair->activeSelf());
        EXPECT_TRUE(truck.arc->activeSelf());
        const engine::Vector2 before = truck.targetPosition();
        finger.y += 120.0f;
        engine::Input::FeedPointerMove(finger);
        Frame();
        EXPECT_NE(truck.targetPosition(), before) << "the cross-hair follows the drag";
        const int shotsBefore = shots;
        engine::Input::FeedPointerUp(finger);
        Frame();
        EXPECT_EQ(shots, shotsBefore + 1) << "the release fires";
    }

    engine::Vector2 finger{270.0f, 500.0f};
    int shots = 0;

private:
    engine::Event<>::Handler shot_{[this] { ++shots; }};
};

TEST_F(FirstPressTest, APressHeldWhenPlayStartsAimsAtOnce) {
    // Put down at once after PLAY, and a little later; both before play has started.
    for (int framesAfterPlay : {0, 20, 45}) {
        SCOPED_TRACE(framesAfterPlay);
        TearDown();
        SetUp();
        PressPlay();
        RunUntil([] { return false; }, framesAfterPlay);
        ASSERT_NE(Game().state, State::Playing) << "the press begins before play";
        engine::Input::FeedPointerDown(finger);
        RunUntil([] { return Game().state == State::Playing; }, 200);
        ASSERT_EQ(Game().state, State::Playing);
        RunUntil([] { return Game().vehicle->state == Vehicle::State::Aiming; }, 1);
        EXPECT_EQ(Game().vehicle->state, Vehicle::State::Aiming) << "within a frame of the start of play";
        DragAndRelease();
    }
}

TEST_F(FirstPressTest, APressPutDownDuringAShotAimsOnceTheCannonIsReady) {
    PressPlay();
    RunUntil([] { return Game().state == State::Playing; }, 200);
    ASSERT_EQ(Game().state, State::Playing);
    ASSERT_LE(HoldUntilAiming(2), 1);
    engine::Input::FeedPointerUp(finger);
    Frame();
    ASSERT_EQ(Game().vehicle->state, Vehicle::State::Shoot);
    ASSERT_EQ(shots, 1);
    // Down again at once, while the cannon re-arms (0.05 s).
    const long frames = HoldUntilAiming(10);
    EXPECT_EQ(Game().vehicle->state, Vehicle::State::Aiming);
    EXPECT_LE(frames * kDt, 0.05f + 2 * kDt);
    DragAndRelease();
    EXPECT_EQ(shots, 2);
}

}  // namespace
