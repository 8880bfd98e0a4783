/*
 * Feeds pointer events to a button and checks which callbacks come back, in what order, and what
 * the button's scale and sound are doing at that moment. The fixture's callbacks append to one
 * journal, and Take empties it, so an expectation sees just the events since the previous Take.
 * Press, Move and Release each run one frame, so time passes with every pointer step as well as in
 * Frames. Tests that need to look at the scale or the sound replace a callback with their own.
 */
#include "UITestSupport.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Framework/UI/UIButton.h"
#include "Framework/UI/UITextButton.h"

namespace {

using Framework::UI::UIButton;
using engine::Vector2;
using engine::Vector3;
using ui_test::kCentre;
using ui_test::UITest;

class UIButtonTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        // Centred on the 1080 x 1920 screen, the button covers x 340 to 740 and y 760 to 1160.
        // Offsets of about 50 pixels from the centre therefore stay on it, while (10, 10) is off
        // it.
        element = MakeImage(canvas, "Button", {400, 400});
        button = element->AddComponent<UIButton>();
        Count(button);
    }
    // Works for any UIButton, and all of them write to the same journal; the text button test
    // relies on this.
    void Count(UIButton* b) {
        b->OnButtonDowned = [this] { journal.push_back("downed"); };
        b->OnButtonUped = [this] { journal.push_back("uped"); };
        b->OnButtonClicked = [this] { journal.push_back("clicked"); };
    }
    // Returns the events so far and leaves the journal empty for the next step.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Press at the centre, hold for `frames` frames of dt in all (the
    // release comes in the last), releasing at centre + offset.
    void Tap(int frames, float dt, Vector2 offset = {0, 0}) {
        // The release is handled frames * dt after the press: Tap(3, 0.25f) presses in one frame,
        // runs two more and releases in the next, 0.75 s later. frames must be at least 1.
        Press(kCentre, dt);
        Frames(frames - 1, dt);
        Release(kCentre + offset, dt);
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* element = nullptr;
    UIButton* button = nullptr;
    std::vector<std::string> journal;
};

const std::vector<std::string> kClick{"downed", "uped", "clicked"};
// A release that comes too late or too far away brings no "uped" either, so the press leaves only
// its "downed".
const std::vector<std::string> kNoClick{"downed"};

TEST_F(UIButtonTest, AClickIsAShortReleaseNearThePress) {
    EXPECT_EQ(button->defaultBehaviour, UIButton::UIButtonBehaviour::None);
    EXPECT_EQ(button->sound, "");
    EXPECT_TRUE(button->buttonEnabled());
    // Steps of 0.25 and 0.125 are exact in binary, so the sums land on the 0.5 s limit without
    // rounding. Both limits are inclusive: 0.5 s and 50 pixels still click.
    struct Case {
        int frames;
        float dt;
        Vector2 offset;
        bool click;
    } cases[] = {
        {2, 0.25f, {0, 0}, true},       // exactly 0.5 s
        {3, 0.25f, {0, 0}, false},      // 0.75 s
        {4, 0.125f, {0, 0}, true},      // 0.5 s
        {5, 0.125f, {0, 0}, false},     // 0.625 s
        {1, 0.02f, {50, 0}, true},      // exactly 50 pixels
        {1, 0.02f, {51, 0}, false},
        {1, 0.02f, {-30, 40}, true},    // 50 pixels on a diagonal
        {1, 0.02f, {0, -51}, false},
    };
    for (const Case& c : cases) {
        Tap(c.frames, c.dt, c.offset);
        EXPECT_EQ(Take(), c.click ? kClick : kNoClick)
            << c.frames << " frames of " << c.dt << ", moved " << c.offset.x << "," << c.offset.y;
        // Brings the pointer back from the last offset, so that each case starts from the centre.
        Move(kCentre);
    }
}

TEST_F(UIButtonTest, LeavingTheElementEndsThePressWithOneUp) {
    Press(kCentre);
    Move(Vector2(10, 10));
    EXPECT_EQ(Take(), (std::vector<std::string>{"downed", "uped"}));
    // The exit has already ended the press, so coming back and releasing over the button gives
    // neither a second "uped" nor a click.
    Move(kCentre);
    Release(kCentre);
    EXPECT_TRUE(Take().empty());
}

TEST_F(UIButtonTest, TheTimeLimitCountsScaledGameTime) {
    engine::Time::set_timeScale(0.0f);
    // This is 10 s of real time, but at time scale 0 no game time passes, so the tap still counts
    // as short.
    Tap(40, 0.25f);
    EXPECT_EQ(Take(), kClick);
    engine::Time::set_timeScale(2.0f);
    Tap(2, 0.125f);  // 0.25 s real, 0.5 s of game time
    EXPECT_EQ(Take(), kClick);
    // 3 * 0.125 s at double speed is 0.75 s of game time, which is over the limit.
    Tap(3, 0.125f);
    EXPECT_EQ(Take(), kNoClick);
}

TEST_F(UIButtonTest, ADisabledButtonKeepsAPendingPressWhoseTimeRunsOn) {
    // Disabled during the press: release and exit are ignored.
    Press(kCentre);
    button->set_buttonEnabled(false);
    Move(Vector2(10, 10));
    Release(Vector2(10, 10));
    EXPECT_EQ(Take(), (std::vector<std::string>{"downed"}));

    // Re-enabled soon enough, the pending press still clicks...
    Move(kCentre);
    button->set_buttonEnabled(true);
    Press(kCentre);
    button->set_buttonEnabled(false);
    // One short frame while disabled, well inside the time limit.
    Frames(1);
    button->set_buttonEnabled(true);
    Release(kCentre);
    EXPECT_EQ(Take(), kClick);

    // ...but its time kept running while it was disabled.
    Press(kCentre, 0.25f);
    button->set_buttonEnabled(false);
    // From press to release there are three steps of 0.25 s, 0.75 s in all, two of them spent
    // disabled. Were that time not counted, this would be a click.
    Frames(2, 0.25f);
    button->set_buttonEnabled(true);
    Release(kCentre, 0.25f);
    EXPECT_EQ(Take(), kNoClick);

    // A press that begins while disabled is nothing at all.
    button->set_buttonEnabled(false);
    Press(kCentre);
    button->set_buttonEnabled(true);
    Release(kCentre);
    EXPECT_TRUE(Take().empty());
}

TEST_F(UIButtonTest, ScaleFeedbackSquashesFromTheRestingScaleTakenAtTheFirstPress) {
    button->defaultBehaviour = UIButton::UIButtonBehaviour::Scale;
    element->transform().set_localScale(Vector3(2, 2, 1));
    std::vector<Vector3> scaleAtUp;
    // Replaces the fixture's callback, so "uped" is missing from the journal in this test.
    button->OnButtonUped = [&] { scaleAtUp.push_back(element->transform().localScale()); };
    button->OnButtonClicked = [&] { journal.push_back("clicked"); };

    Tap(1, 0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"downed", "clicked"}));
    Frames(2);  // mid spring back
    const Vector3 mid = element->transform().localScale();
    EXPECT_GT(mid.x, 1.6f);
    EXPECT_LT(mid.x, 2.0f);
    // This press finds the scale somewhere between 1.6 and 2. The squash must still come out at
    // 1.6, which is 0.8 of the stored resting scale of 2 and not of the current one.
    Tap(1, 0.02f);  // again, before the first has settled
    Frames(15);
    ASSERT_EQ(scaleAtUp.size(), 2u);
    for (const Vector3& s : scaleAtUp) EXPECT_EQ(s, Vector3(1.6f, 1.6f, 0.8f));
    EXPECT_EQ(element->transform().localScale(), Vector3(2, 2, 1));

    // Later changes of the scale are not picked up as the resting scale.
    element->transform().set_localScale(Vector3(3, 3, 3));
    // With a resting scale of 3 the squash would be 2.4; it stays 1.6, and the spring ends at 2.
    Tap(1, 0.02f);
    Frames(15);
    EXPECT_EQ(scaleAtUp.back(), Vector3(1.6f, 1.6f, 0.8f));
    EXPECT_EQ(element->transform().localScale(), Vector3(2, 2, 1));
}

TEST_F(UIButtonTest, TheRestingScaleIsTakenEvenByADisabledPress) {
    button->defaultBehaviour = UIButton::UIButtonBehaviour::Scale;
    button->set_buttonEnabled(false);
    Press(kCentre);
    Release(kCentre);
    // The disabled press above has already stored a resting scale of 1, so the later click springs
    // back to 1 and not to 5.
    element->transform().set_localScale(Vector3(5));
    button->set_buttonEnabled(true);
    Tap(1, 0.02f);
    Frames(15);
    EXPECT_EQ(element->transform().localScale(), Vector3(1));
}

TEST_F(UIButtonTest, ABlockerOverTheButtonSwallowsItsClicks) {
    // As a later child of the canvas the blocker is drawn over the button; the anchors set below
    // stretch it across the whole canvas although its own size is zero.
    auto* blocker = MakeImage(canvas, "Blocker", {0, 0});
    auto* rt = blocker->GetComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    Tap(1, 0.02f);
    EXPECT_TRUE(Take().empty());
    blocker->SetActive(false);
    Tap(1, 0.02f);
    EXPECT_EQ(Take(), kClick);
}

TEST_F(UIButtonTest, AClickOnTheCaptionReachesTheButton) {
    MakeImage(element, "Caption", {100, 40});
    Tap(1, 0.02f);
    EXPECT_EQ(Take(), kClick);
    // Moving between the caption and the button's own image is no exit.
    Press(kCentre);
    // 150 pixels to the right is past the caption's half width of 50 but within the button's 200.
    Move(kCentre + Vector2(150, 0));
    Release(kCentre + Vector2(150, 0));
    EXPECT_EQ(Take(), kNoClick);  // 150 pixels away: no click, and no exit either
}

TEST_F(UIButtonTest, AClickPlaysItsSoundFirstThenSquashesThenCallsBack) {
    using Framework::Managers::Sound::SoundManager;
    const auto clip = engine::AudioClip::Create("Click", 8000, 1, std::vector<float>(800, 0.25f));
    auto* manager = engine::World::Get().CreateGameObject("SoundManager")->AddComponent<SoundManager>();
    manager->soundClipSources.emplace_back(clip.get());
    Frames(1);  // the manager builds its pool before its first frame
    ASSERT_FALSE(manager->sources().empty());

    button->sound = "Click";
    button->defaultBehaviour = UIButton::UIButtonBehaviour::Scale;
    // Notes what has already happened when the up callback runs: sound and squash must both come
    // before it.
    button->OnButtonUped = [&] {
        const engine::AudioSource* source = manager->sources()[0].get();
        journal.push_back(std::string("uped:") + (source->isPlaying() && source->clip() == clip.get() ? "sound" : "silent") +
                          (element->transform().localScale().x < 1.0f ? ":squashed" : ":resting"));
    };
    Tap(1, 0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"downed", "uped:sound:squashed", "clicked"}));

    // An unknown name is an error: the rest of the click is abandoned, the frame goes on.
    LogCapture log;
    button->sound = "NoSuchSound";
    // Lets the first click's spring settle, so that the scale of 1 checked at the end shows that
    // the second click never squashed.
    Frames(20);
    Tap(1, 0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"downed"}));
    EXPECT_EQ(log.Count("[EventSystem] [SoundManager] There is no sound named 'NoSuchSound' in SoundManager."), 1);
    EXPECT_EQ(element->transform().localScale(), Vector3(1));
}

TEST_F(UIButtonTest, WithoutASoundManagerTheClickStillCounts) {
    LogCapture log;
    button->sound = "Click";
    Tap(1, 0.02f);
    EXPECT_EQ(Take(), kClick);
    EXPECT_EQ(log.Count("[UIButton] No SoundManager in the scene; \"Click\" not played"), 1);
}

TEST_F(UIButtonTest, ATextButtonClicksLikeAButtonAndItsCopyHoldsItsOwnCaption) {
    element->SetActive(false);  // out of the way
    auto* go = MakeImage(canvas, "TextButton", {400, 400});
    auto* textButton = go->AddComponent<Framework::UI::UITextButton>();
    auto* caption = MakeRect(go, "Caption")->AddComponent<engine::TextLabel>();
    caption->set_text("PLAY");
    textButton->text = caption;
    Count(textButton);
    Tap(1, 0.02f);
    EXPECT_EQ(Take(), kClick);

    go->SetActive(false);
    engine::GameObject* copy = engine::Instantiate(*go, &canvas->transform());
    auto* copied = copy->GetComponent<Framework::UI::UITextButton>();
    ASSERT_TRUE(copied->text);
    // The copy's text must point at the label in the copy's own child, not back at the original's
    // caption.
    EXPECT_NE(copied->text.get(), caption);
    EXPECT_EQ(&copied->text->gameObject(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(copied->text->text(), "PLAY");
}

}  // namespace
