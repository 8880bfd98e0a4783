/*
 * Checks the base classes the game's screens are built on: a screen whose alpha also switches its
 * object on and off, a fader, an input blocker, the holder that gathers them and a UI element that
 * pulses its own material. Most tests build their objects by hand, then drive fades by stepping
 * frames of fixed length and compare the values reached. The holder's start is tested from a scene
 * description instead, because there the order of creation matters. The fades and pulses run on
 * the engine's tweens, so nothing moves until Frames is called.
 */
#include "../../engine/ui/UITestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "Framework/UI/BlockerUI.h"
#include "Framework/UI/FaderUI.h"
#include "Framework/UI/StandardUI.h"
#include "Framework/UI/UIComponent.h"
#include "Framework/UI/UIComponentExtensions.h"
#include "Framework/UI/UIHolderBase.h"
#include "Framework/UI/UIHolderBaseExtension.h"

namespace {

using Framework::UI::BlockerUI;
using Framework::UI::FaderUI;
using Framework::UI::StandardUI;
using Framework::UI::UIComponent;
using Framework::UI::UIComponentExtensions;
using Framework::UI::UIHolderBase;
using Framework::UI::UIHolderBaseExtension;
using engine::Vector3;
using ui_test::UITest;

// A screen that counts the calls of its overridable steps.
class CountingUI : public UIComponent {
    PARCEL_TYPE(CountingUI, ::Framework::UI::UIComponent)
public:
    // The overrides only count and do not call the base, so a test can tell how often the holder
    // reached a screen and by which step.
    int resets = 0, shows = 0;
    void Reset() override { ++resets; }
    void Show() override { ++shows; }
};
// Registered because HolderScene names this type as text in its components. SilentHideUI is added
// directly in code and needs no such entry.
PARCEL_REGISTER_TYPE(CountingUI)

// A screen whose Hide does not call the base.
class SilentHideUI : public UIComponent {
    PARCEL_TYPE(SilentHideUI, ::Framework::UI::UIComponent)
public:
    int hides = 0;
    void Hide() override { ++hides; }
};

class ScreenBasesTest : public UITest {
protected:
    // Adds the canvas group and links it by hand, as the scene description does with a ref. A
    // screen's alpha is tested through this group, so the link is set before a test touches the
    // screen.
    template <class T = CountingUI>
    T* MakeScreen(const std::string& name, engine::GameObject* parent = nullptr) {
        auto* go = MakeRect(parent, name);
        auto* screen = go->AddComponent<T>();
        screen->canvasGroup = go->AddComponent<engine::CanvasGroup>();
        return screen;
    }
};

TEST_F(ScreenBasesTest, AlphaSwitchesTheScreenOffAtZeroAndOnAboveIt) {
    auto* screen = MakeScreen("Screen");
    // Being active and being visible have different limits. Any alpha above 0 turns the object on,
    // but 0.99 is not yet visible while 0.995 is; a negative alpha counts as off.
    struct Step {
        float alpha;
        bool active, visible;
    } steps[] = {{0.0f, false, false}, {0.01f, true, false}, {-1.0f, false, false},
                 {0.99f, true, false}, {0.995f, true, true}, {1.0f, true, true}};
    for (const Step& s : steps) {
        screen->set_alpha(s.alpha);
        EXPECT_EQ(screen->gameObject().activeSelf(), s.active) << s.alpha;
        EXPECT_EQ(screen->visible(), s.visible) << s.alpha;
    }
    screen->set_visible(false);
    EXPECT_EQ(screen->alpha(), 0.0f);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    screen->set_visible(true);
    EXPECT_EQ(screen->alpha(), 1.0f);
    EXPECT_TRUE(screen->gameObject().activeSelf());

    screen->set_x(12);
    screen->set_y(-3);
    // Setting x again must keep the y set in between, so the position ends at (5, -3, 0).
    screen->set_x(5);
    EXPECT_EQ(screen->transform().localPosition(), Vector3(5, -3, 0));
    EXPECT_EQ(screen->x(), 5.0f);
    EXPECT_EQ(screen->y(), -3.0f);
}

TEST_F(ScreenBasesTest, AFadeToZeroSwitchesOffInTheStepThatReachesZero) {
    auto* screen = MakeScreen("Screen");
    const auto fade = UIComponentExtensions::DOFade(*screen, 0.0f, 1.0f);
    EXPECT_EQ(fade.ease(), engine::tween::Ease::Linear);
    EXPECT_EQ(fade.target(), screen);
    std::vector<float> seen;
    // The fade lasts 1 s in steps of 0.25 s, so it reaches 0 on the fourth frame. Two further
    // frames check that the finished fade leaves the screen off. Quarters are exact in a float,
    // which allows the plain equality below.
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.25f);
        seen.push_back(screen->alpha());
        EXPECT_EQ(screen->gameObject().activeSelf(), screen->alpha() > 0.0f) << "frame " << i;
    }
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}));

    // A fade in from 0 turns the screen back on at its first positive step.
    UIComponentExtensions::DOFade(*screen, 1.0f, 0.5f);
    // 0.25 s of a 0.5 s fade from 0 to 1 gives 0.5.
    Frames(1, 0.25f);
    EXPECT_EQ(screen->alpha(), 0.5f);
    EXPECT_TRUE(screen->gameObject().activeSelf());

    // Killing the screen's tweens stops a fade.
    UIComponentExtensions::DOFade(*screen, 0.0f, 1.0f);
    // Two tweens die here: the fade in, stopped halfway, and the fade out just started. The first
    // fade had already finished and is no longer counted.
    EXPECT_EQ(engine::tween::Tweens::Kill(screen), 2);
    const float stopped = screen->alpha();
    Frames(2, 0.25f);
    EXPECT_EQ(screen->alpha(), stopped);
}

TEST_F(ScreenBasesTest, HideCallsOnClosedOnlyInTheBaseHide) {
    auto* screen = MakeScreen("Screen");
    screen->Hide();  // nothing to call: nothing happens
    int closed = 0;
    screen->OnClosed = [&] { ++closed; };
    screen->Hide();
    screen->Hide();
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(screen->gameObject().activeSelf());  // Hide does not touch the alpha

    auto* silent = MakeScreen<SilentHideUI>("Silent");
    silent->OnClosed = [&] { ++closed; };
    silent->Hide();
    EXPECT_EQ(silent->hides, 1);
    // The count stays at 2 although OnClosed is set, because this override never reaches the base
    // Hide that calls it. A screen that overrides Hide and wants the callback must call the base.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(UIComponent::ON_UI_CLOSED, "OnUIClosed");
}

TEST_F(ScreenBasesTest, FaderVisibilityBrightnessAndFadesLeaveItsObjectOn) {
    auto* go = MakeImage(nullptr, "Fader");
    auto* fader = go->AddComponent<FaderUI>();
    fader->canvasGroup = go->AddComponent<engine::CanvasGroup>();
    auto* holder = engine::World::Get().CreateGameObject("Holder")->AddComponent<UIHolderBase>();
    holder->faderUI = fader;

    // A fader counts as visible from alpha 0.5 up, a much lower limit than a screen's.
    fader->set_alpha(0.5f);
    EXPECT_TRUE(fader->visible());
    fader->set_alpha(0.49f);
    EXPECT_FALSE(fader->visible());
    fader->set_alpha(0.75f);
    // Brightness is one minus the fader's alpha: 0.75 gives 0.25, and brightness 1 gives alpha 0.
    EXPECT_FLOAT_EQ(holder->brightness(), 0.25f);
    holder->set_brightness(1.0f);
    EXPECT_EQ(fader->alpha(), 0.0f);
    // Unlike a screen, the fader keeps its object on at alpha 0.
    EXPECT_TRUE(go->activeSelf());

    // Fading out means covering the picture, so alpha rises: two frames of 0.25 s bring a 1 s fade
    // to 0.5. FadeIn lowers it again.
    fader->FadeOut(1.0f);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);
    Frames(2, 0.25f);
    EXPECT_EQ(fader->alpha(), 1.0f);
    // Killing by the fader therefore cannot stop these fades, whereas the brightness tween below
    // does carry the holder as its target.
    EXPECT_EQ(engine::tween::Tweens::Kill(fader), 0);  // fades have no target
    fader->FadeIn(0.5f);
    Frames(2, 0.25f);
    EXPECT_EQ(fader->alpha(), 0.0f);
    EXPECT_TRUE(go->activeSelf());

    const auto toBlack = UIHolderBaseExtension::DoBrightness(*holder, 0.0f, 1.0f);
    EXPECT_EQ(toBlack.target(), holder);
    // Brightness starts at 1 because the fader was left at alpha 0, so a quarter of the 1 s tween
    // gives 0.75.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(holder->brightness(), 0.75f);
    Frames(3, 0.25f);
    EXPECT_EQ(fader->alpha(), 1.0f);
}

TEST_F(ScreenBasesTest, BlockAndUnblockSwitchTheBlockersObject) {
    auto* blockerObject = MakeImage(nullptr, "Blocker");
    auto* blocker = blockerObject->AddComponent<BlockerUI>();
    EXPECT_FALSE(blockerObject->activeSelf());  // a blocker starts unblocked
    auto* holder = engine::World::Get().CreateGameObject("Holder")->AddComponent<UIHolderBase>();
    holder->blockerUI = blocker;
    // Blocks are not counted: after two calls to Block, the first Unblock already frees the
    // holder.
    for (int i = 0; i < 2; ++i) {
        holder->Block();
        EXPECT_TRUE(holder->isBlocked());
    }
    for (int i = 0; i < 2; ++i) {
        holder->Unblock();
        EXPECT_FALSE(holder->isBlocked());
    }
}

// The holder's start, from a scene file as the game authors it. The holder
// comes first in the file, so its creation runs before the blocker's.
engine::reflect::Json HolderScene(bool startWithBlack) {
    using engine::reflect::Json;
    // Describes one screen under the canvas; its canvasGroup field refers to its own object by
    // path, so name must match the object's place in the scene.
    auto screen = [](const char* name, bool active) {
        return Json{{"name", name},
                    {"active", active},
                    {"components",
                     {{{"type", "RectTransform"}},
                      {{"type", "CanvasGroup"}},
                      {{"type", "CountingUI"}, {"fields", {{"canvasGroup", {{"ref", std::string("Canvas/") + name}}}}}}}}};
    };
    // Fail is authored inactive and the fader starts inactive with alpha 0, so the test can show
    // that the holder's start turns both on.
    return Json{{"objects",
                 {{{"name", "Holder"},
                   {"components",
                    {{{"type", "UIHolderBase"},
                      {"fields",
                       {{"startWithBlack", startWithBlack},
                        {"faderUI", {{"ref", "Canvas/Fader"}}},
                        {"blockerUI", {{"ref", "Canvas/Blocker"}}}}}}}}},
                  {{"name", "Canvas"},
                   {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
                   {"children",
                    {screen("Home", true), screen("Fail", false), screen("Complete", true),
                     {{"name", "Fader"},
                      {"active", false},
                      {"components",
                       {{{"type", "RectTransform"}},
                        {{"type", "Image"}},
                        {{"type", "CanvasGroup"}, {"fields", {{"alpha", 0}}}},
                        {{"type", "FaderUI"}, {"fields", {{"canvasGroup", {{"ref", "Canvas/Fader"}}}}}}}}},
                     {{"name", "Blocker"},
                      {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "BlockerUI"}}}}}}}}}}};
}

TEST_F(ScreenBasesTest, HolderGathersEveryScreenTurnsThemOnAndStartsBlocked) {
    for (bool black : {false, true}) {
        // Clears the previous round's objects, so that the search below finds this round's holder.
        ResetEngine();
        engine::World::Get().Adopt(engine::Assets::BuildScene("holder", HolderScene(black)), 1);
        auto* holder = engine::FindObjectOfType<UIHolderBase>();
        ASSERT_NE(holder, nullptr);
        std::vector<std::string> names;
        for (const auto& s : holder->screens()) {
            names.push_back(s->gameObject().name());
            EXPECT_TRUE(s->gameObject().activeSelf()) << s->gameObject().name();
            EXPECT_EQ(s->alpha(), 1.0f);
        }
        // The screens come in the order of the scene, the inactive one included. The fader and the
        // blocker are not among them.
        EXPECT_EQ(names, (std::vector<std::string>{"Home", "Fail", "Complete"}));
        EXPECT_TRUE(holder->faderUI->gameObject().activeSelf());
        EXPECT_TRUE(holder->isBlocked()) << "the blocker's own start must not undo the holder's block";
        EXPECT_EQ(holder->faderUI->visible(), black);

        // Screens made later are not gathered.
        MakeScreen("Late");
        EXPECT_EQ(holder->screens().size(), 3u);

        // HideAll then Reset: every screen off, each reset once, none shown.
        holder->HideAll();
        // Reset comes after the screens were switched off, so the count of 1 below shows that it
        // reaches inactive screens too.
        holder->Reset();
        for (const auto& s : holder->screens()) {
            auto* counting = dynamic_cast<CountingUI*>(s.get());
            EXPECT_FALSE(counting->gameObject().activeSelf());
            EXPECT_EQ(counting->alpha(), 0.0f);
            EXPECT_EQ(counting->resets, 1);
            EXPECT_EQ(counting->shows, 0);
        }
    }
}

TEST_F(ScreenBasesTest, StandardUIDrivesItsOwnMaterialAndPulses) {
    engine::Material shared;
    shared.shader = "UI";
    shared.SetFloat("_Brightness", 1.0f);
    shared.SetFloat("_Alpha", 1.0f);

    auto make = [&](const char* name, bool blink, bool beat) {
        auto* go = MakeImage(nullptr, name);
        // The object is off while the fields are set, because StandardUI reads autoBlink and
        // autoBeat when it is created. Switching it on afterwards starts the pulses with the
        // chosen values.
        go->SetActive(false);
        go->GetComponent<engine::Image>()->material = &shared;
        auto* s = go->AddComponent<StandardUI>();
        s->autoBlink = blink;
        s->autoBeat = beat;
        go->SetActive(true);  // created here, as a scene object with authored fields is
        return s;
    };
    auto* blink = make("Blink", true, false);
    auto* beat = make("Beat", false, true);
    auto* both = make("Both", true, true);

    // Each has its own copy, given to its image; the shared one is untouched.
    EXPECT_NE(blink->ownMaterial(), &shared);
    // With separate copies, dimming one element leaves the others as they are; the alpha of 0.3
    // set below does not reach the shared material.
    EXPECT_NE(blink->ownMaterial(), beat->ownMaterial());
    EXPECT_EQ(blink->GetComponent<engine::Image>()->material.get(), blink->ownMaterial());
    blink->set_Alpha(0.3f);
    EXPECT_EQ(blink->Alpha(), 0.3f);
    EXPECT_EQ(blink->ownMaterial()->GetFloat("_Alpha"), 0.3f);
    EXPECT_EQ(shared.GetFloat("_Alpha"), 1.0f);

    // A blinking element starts at its low brightness of 0.4 and a beating one at its small scale
    // of 0.95; an element that only beats keeps brightness 1.
    EXPECT_FLOAT_EQ(blink->Brightness(), 0.4f);
    EXPECT_EQ(beat->Brightness(), 1.0f);
    EXPECT_EQ(beat->transform().localScale(), Vector3(0.95f));
    // The frames add up from one sample to the next. Six frames are 0.3 s, one way of the pulse
    // from 0.4 to 0.7, and six more lead back. Three more stop midway, at 0.55 and scale 1, and
    // the last three reach the top again.
    struct Sample {
        int frames;  // of 0.05 s
        float brightness, scale;
    } samples[] = {{6, 0.7f, 1.05f}, {6, 0.4f, 0.95f}, {3, 0.55f, 1.0f}, {3, 0.7f, 1.05f}};
    for (const Sample& s : samples) {
        Frames(s.frames, 0.05f);
        // Compared with a tolerance because steps of 0.05 s are not exact in a float and their
        // error adds up.
        EXPECT_NEAR(blink->Brightness(), s.brightness, 1e-4f);
        EXPECT_NEAR(both->Brightness(), s.brightness, 1e-4f);
        EXPECT_NEAR(beat->transform().localScale().x, s.scale, 1e-4f);
        EXPECT_NEAR(both->transform().localScale().y, s.scale, 1e-4f);
    }
    // Blinking alone leaves the scale untouched.
    EXPECT_EQ(blink->transform().localScale(), Vector3(1));

    // Without an authored material it makes a plain UI one.
    auto* plain = MakeImage(nullptr, "Plain")->AddComponent<StandardUI>();
    // Stops the test if no material was made, since the next line reads through the pointer.
    ASSERT_NE(plain->ownMaterial(), nullptr);
    EXPECT_EQ(plain->ownMaterial()->shader, "UI");
    EXPECT_EQ(plain->Brightness(), 1.0f);
    EXPECT_EQ(plain->Alpha(), 1.0f);
}

}  // namespace
