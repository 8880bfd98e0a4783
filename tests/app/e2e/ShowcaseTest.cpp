// The showcase scene run whole in the headless player: it loads, shows its
// twelve language lines, plays its music, and its button clicks through the
// event system with a sound and a squash.

#include <gtest/gtest.h>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "Framework/GameText/GameTextComponent.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Framework/UI/UITextButton.h"
#include "Utils/DelayedCaller.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {

// Each test starts from a freshly loaded scene and moves it on by hand in steps of a sixtieth of a
// second, so nothing depends on real time. One test reads the state of the live objects; the other
// feeds pointer events and runs a frame after each, then looks at the callback count, the sound
// sources and the button's scale.
class ShowcaseTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The size is set before the load, so the scene starts up with the screen it is tested on.
        engine::Screen::SetSize(540, 960);
        engine::SceneManager::LoadSceneNow("Showcase");
        Frames(2, 1.0f / 60.0f);
    }
};

TEST_F(ShowcaseTest, ShowsOneLineInEachLanguageAndPlaysMusic) {
    int lines = 0;
    for (auto* text : engine::FindObjectsOfType<Framework::GameText::GameTextComponent>()) {
        auto* label = text->GetComponent<engine::TextLabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().empty()) << text->gameObject().name();
        ++lines;
    }
    EXPECT_EQ(lines, 12);
    bool music = false;
    // With no source playing a clip named BGM the flag stays false; with several, the last one
    // found decides.
    for (auto* source : engine::FindObjectsOfType<engine::AudioSource>())
        if (source->clip() && source->clip()->name() == "BGM") music = source->isPlaying();
    EXPECT_TRUE(music);
}

TEST_F(ShowcaseTest, TheButtonClicksThroughTheEventSystem) {
    auto buttons = engine::FindObjectsOfType<Framework::UI::UITextButton>();
    // This must stop the test on an empty list, because the next line indexes it.
    ASSERT_EQ(buttons.size(), 1u);
    Framework::UI::UITextButton* button = buttons[0];
    int clicks = 0;
    button->OnButtonClicked = [&] { ++clicks; };
    const engine::Rect r = button->GetComponent<engine::RectTransform>()->screenRect();
    const engine::Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
    // Read before the press, as the click itself changes the scale.
    const float restingScale = button->transform().localScale().x;

    engine::Input::FeedPointerDown(centre);
    Frames(1, 1.0f / 60.0f);
    engine::Input::FeedPointerUp(centre);
    Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);

    bool clickPlaying = false;
    for (const auto& source : Framework::Managers::Sound::SoundManager::Instance()->sources())
        if (source && source->clip() && source->clip()->name() == "Click") clickPlaying = source->isPlaying();
    EXPECT_TRUE(clickPlaying);
    // Three frames are 0.05 s, soon enough to catch the squash; the sixty after them give it
    // another second to end.
    Frames(3, 1.0f / 60.0f);
    EXPECT_LT(button->transform().localScale().x, restingScale) << "the button squashes on click";
    Frames(60, 1.0f / 60.0f);
    EXPECT_NEAR(button->transform().localScale().x, restingScale, 1e-3) << "and springs back";

    // A press outside the button is no click.
    engine::Input::FeedPointerDown({5, 5});
    Frames(1, 1.0f / 60.0f);
    engine::Input::FeedPointerUp({5, 5});
    Frames(1, 1.0f / 60.0f);
    // Still the one click from before, since the counter is not reset.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
