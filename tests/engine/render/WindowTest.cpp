// The window's event pump: what SDL reports reaches engine::Input and the
// application moments, with positions in drawable pixels from the bottom-left.

#include <SDL.h>

#include "RenderTestSupport.h"
#include "engine/input/Input.h"

namespace {

// Samples the input state inside OnUpdate, because the pressed, released and back flags last a
// single frame and would be gone if a test read them later. Focus and pause calls are collected in
// order as words.
class Recorder : public engine::Component {
    PARCEL_TYPE(Recorder, ::engine::Component)
public:
    std::vector<std::string> moments;
    bool down = false, up = false, held = false, back = false;
    engine::Vector3 position;

protected:
    void OnUpdate() override {
        down = engine::Input::GetMouseButtonDown(0);
        up = engine::Input::GetMouseButtonUp(0);
        held = engine::Input::GetMouseButton(0);
        back = engine::Input::backKeyDown();
        position = engine::Input::mousePosition();
    }
    void OnApplicationFocus(bool focused) override { moments.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { moments.push_back(paused ? "pause" : "resume"); }
};

class WindowEventsTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the shared window is touched.
        if (IsSkipped()) return;
        SharedGl().window->InstallInputHook(engine::World::Get());
        recorder_ = engine::World::Get().CreateGameObject("Recorder")->AddComponent<Recorder>();
        Frames(1);  // whatever the window reported on its own
        // Showing the window can raise focus events of its own; the frame before this drains them,
        // so the tests start from an empty list.
        recorder_->moments.clear();
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. The ASSERT leaves only this helper, not the test. Events wait in the queue
    // until a frame runs.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Coordinates are SDL's: pixels from the top-left, y downwards.
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // Finger positions are fractions of the window from 0 to 1, also measured from the top.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
    // Sets the scancode and not the key symbol, so key handling has to go by scancode for these
    // tests to pass.
    static void Key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    static float W() { return static_cast<float>(engine::Screen::width()); }
    static float H() { return static_cast<float>(engine::Screen::height()); }
    Recorder* recorder_ = nullptr;
};

TEST_F(WindowEventsTest, LeftMouseButtonIsThePointerWithYFlipped) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frames(1);
    EXPECT_TRUE(recorder_->down);
    EXPECT_TRUE(recorder_->held);
    // Row 0 at the top becomes H - 1, so row 20 becomes H - 1 - 20. The release below, at y = 0,
    // tests that end of the range.
    EXPECT_EQ(recorder_->position, engine::Vector3(10, H() - 1 - 20, 0));
    Mouse(SDL_MOUSEBUTTONUP, 30, 0);
    Frames(1);
    EXPECT_TRUE(recorder_->up);
    EXPECT_FALSE(recorder_->held);
    EXPECT_EQ(recorder_->position, engine::Vector3(30, H() - 1, 0));
    // Other buttons are not the pointer.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    Frames(1);
    // The flag from the earlier left press must have lapsed too, since this frame overwrites it.
    EXPECT_FALSE(recorder_->down);
}

TEST_F(WindowEventsTest, FirstFingerIsThePointerInDrawablePixels) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    Frames(1);
    EXPECT_TRUE(recorder_->down);
    // 0.75 from the top is 0.25 from the bottom. Being a fraction, it is scaled by the full
    // height, without the mouse's - 1.
    EXPECT_EQ(recorder_->position, engine::Vector3(0.25f * W(), 0.25f * H(), 0));
    // A second finger neither moves nor releases the pointer.
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frames(1);
    EXPECT_TRUE(recorder_->held);
    EXPECT_FALSE(recorder_->up);
    EXPECT_EQ(recorder_->position, engine::Vector3(0.25f * W(), 0.25f * H(), 0));
    // Move and release arrive in the same frame, and the release must report the moved position.
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Frames(1);
    EXPECT_TRUE(recorder_->up);
    EXPECT_EQ(recorder_->position, engine::Vector3(0.5f * W(), 0.5f * H(), 0));
    // The next first finger is the pointer again.
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    // Finger 8 was ignored while 7 was down; with none left down it takes over as the pointer.
    Frames(1);
    EXPECT_TRUE(recorder_->down);
}

TEST_F(WindowEventsTest, EscapeAndAndroidBackAreTheBackKey) {
    int raised = 0;
    engine::Input::OnBackKey += [&raised] { ++raised; };
    Key(SDL_SCANCODE_ESCAPE);
    Frames(1);
    EXPECT_TRUE(recorder_->back);
    // A frame without a key event, to show that the flag does not stick.
    Frames(1);
    EXPECT_FALSE(recorder_->back);
    Key(SDL_SCANCODE_AC_BACK);
    Frames(1);
    EXPECT_TRUE(recorder_->back);
    Key(SDL_SCANCODE_ESCAPE, true);  // auto-repeat is not a new press
    Key(SDL_SCANCODE_A);
    Frames(1);
    EXPECT_FALSE(recorder_->back);
    // One call for Escape and one for the Android key; neither the repeat nor the A key adds any.
    EXPECT_EQ(raised, 2);
}

TEST_F(WindowEventsTest, FocusAndMinimiseReachTheApplicationMoments) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED);  // told twice, paused once
    Frames(1);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_RESTORED);  // not minimised any more: nothing
    Frames(1);
    // Six events give four moments, because the second minimise and the second restore change
    // nothing.
    EXPECT_EQ(recorder_->moments, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(WindowEventsTest, QuitEventAsksTheLoopToEnd) {
    EXPECT_FALSE(SharedGl().window->quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    Frames(1);
    EXPECT_TRUE(SharedGl().window->quitRequested());
}

}  // namespace
