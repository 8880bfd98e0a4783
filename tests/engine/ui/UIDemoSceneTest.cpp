/*
 * Loads the UIDemo scene and runs it as a player would see it, on a screen half the usual test
 * size. One test clicks the button at its place on the screen and follows the squash and the
 * sound; the other lets frames pass and watches the fading screen go off and return.
 */
#include "UITestSupport.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Framework/UI/FadeLoopUI.h"
#include "Framework/UI/UITextButton.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class UIDemoSceneTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Set after the base set-up, which works with the larger screen, and before the scene
        // loads.
        engine::Screen::SetSize(540, 960);
        engine::SceneManager::LoadSceneNow("UIDemo");
        Frames(1);
    }
};

TEST_F(UIDemoSceneTest, TheButtonSquashesAndPlaysItsSoundWhenClicked) {
    auto* button = engine::FindObjectOfType<Framework::UI::UITextButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->text);
    EXPECT_EQ(button->text->text(), "TAP ME");
    const engine::Rect r = button->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(r.width, 560 * 0.5f, 1e-3f);  // the scaler halves the reference layout on this screen
    const Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);

    int clicks = 0;
    Vector3 scaleAtClick;
    button->OnButtonClicked = [&] {
        ++clicks;
        // Taken inside the callback, as the scale springs back in the frames that follow.
        scaleAtClick = button->transform().localScale();
    };
    Press(centre);
    Release(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scaleAtClick, Vector3(0.8f));

    auto* sounds = engine::FindObjectOfType<Framework::Managers::Sound::SoundManager>();
    ASSERT_NE(sounds, nullptr);
    bool clickPlaying = false;
    // Any source of the pool may be the one that plays the click, so all are searched.
    for (const auto& source : sounds->sources())
        clickPlaying = clickPlaying || (source->isPlaying() && source->clip() && source->clip()->name() == "Click");
    EXPECT_TRUE(clickPlaying);

    Frames(15);
    EXPECT_EQ(button->transform().localScale(), Vector3(1));
}

TEST_F(UIDemoSceneTest, TheScreenFadesOutSwitchesOffAndComesBack) {
    auto* screen = engine::FindObjectOfType<Framework::UI::FadeLoopUI>(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Draw().size(), 6u);  // screen, stripe, badge, button, face, caption
    int framesOff = 0;
    bool cameBack = false;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        const bool on = screen->gameObject().activeSelf();
        // In each frame the object must be active exactly when its alpha is above zero.
        EXPECT_EQ(on, screen->alpha() > 0.0f);
        if (!on) ++framesOff;
        // Being on counts as a return only after at least one frame off.
        if (framesOff > 0 && on) cameBack = true;
    }
    EXPECT_GT(framesOff, 0);
    EXPECT_TRUE(cameBack);
}

}  // namespace
