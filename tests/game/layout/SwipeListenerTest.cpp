#include <string>
#include <vector>

#include "../../engine/ui/UITestSupport.h"
#include "Framework/UI/SwipeListener.h"

namespace {

using Framework::UI::SwipeListener;
using engine::Vector2;
using ui_test::UITest;

class SwipeListenerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        listener = engine::World::Get().CreateGameObject("Swipe")->AddComponent<SwipeListener>();
        listener->deadzoneRatio = {0.1f, 0.2f};  // on 1920 pixels: ignore releases above 1728 and below 384
        listener->OnSwipeLeft = [this] { heard += "left "; };
        listener->OnSwipeRight = [this] { heard += "right "; };
    }

    SwipeListener* listener = nullptr;
    std::string heard;
};

TEST_F(SwipeListenerTest, AReleaseMoreThan30PixelsAsideOutsideTheBandsIsASwipe) {
    struct Case {
        Vector2 press, release;
        int heldFrames;
        const char* expected;
    } cases[] = {
        {{600, 1000}, {569, 1000}, 1, "left "},
        {{600, 1000}, {570, 1000}, 1, ""},        // exactly 30 pixels
        {{600, 1000}, {631, 1000}, 1, "right "},
        {{600, 1000}, {630, 1000}, 1, ""},
        {{600, 1000}, {600, 1000}, 1, ""},
        {{600, 1000}, {569, 1728}, 1, "left "},   // on the top band's edge
        {{600, 1000}, {569, 1729}, 1, ""},        // in the top band
        {{600, 1000}, {569, 384}, 1, "left "},    // on the bottom band's edge
        {{600, 1000}, {569, 383}, 1, ""},         // in the bottom band
        {{600, 1900}, {569, 1000}, 1, "left "},   // only the release is tested against the bands
        {{600, 500}, {900, 1600}, 1, "right "},   // the vertical travel does not matter
        {{600, 1000}, {200, 1000}, 300, "left "}, // nor the duration
    };
    for (const Case& c : cases) {
        heard.clear();
        Press(c.press);
        Frames(c.heldFrames - 1);
        Release(c.release);
        Frames(2);
        EXPECT_EQ(heard, c.expected) << "press " << c.press.x << "," << c.press.y << " release " << c.release.x
                                     << "," << c.release.y;
    }
}

TEST_F(SwipeListenerTest, WithoutBandsOrCallbacksNothingBreaks) {
    listener->deadzoneRatio = {0, 0};
    Press({600, 0});
    Release({500, 0});
    EXPECT_EQ(heard, "left ") << "no bands: the bottom row counts";

    heard.clear();
    listener->OnSwipeRight = nullptr;
    Press({100, 1000});
    Release({300, 1000});
    EXPECT_EQ(heard, "");
    Press({300, 1000});
    Release({100, 1000});
    EXPECT_EQ(heard, "left ");
}

}  // namespace
