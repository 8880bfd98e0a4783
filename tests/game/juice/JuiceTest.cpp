// The feel of the game: the stars of the complete screen, and the answers
// the play field gives to a shot and a catch (recoil, trail, squash, camera
// nod, the praise sign that fades), played in the real main scene by the bot.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../app/bot/BotFixture.h"
#include "Scripts/CameraPunch.h"
#include "Scripts/CannonRecoil.h"
#include "Scripts/CatchSquash.h"
#include "Scripts/CompleteUI.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Scripts/Kick.h"
#include "Scripts/LevelRules.h"
#include "Scripts/Package.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/SignFade.h"
#include "Scripts/UIHolder.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/TextLabel.h"

namespace {

using State = GameController::State;
using engine::tween::Ease;

TEST(CompleteStars, CountPointsAgainstTheLevelsPlainPoints) {
    struct Case {
        int score, plain, stars;
    } cases[] = {
        {300, 300, 3}, {200, 300, 2}, {100, 300, 1}, {0, 300, 1},  // three plain receivers
        {900, 900, 3}, {800, 900, 2}, {600, 900, 2}, {500, 900, 1},  // two thirds is the line for two
        {600 + 300, 900, 3},   // a bonus makes up for three plain receivers missed
        {300 + 300, 900, 2},   // and wins a star where two thirds were not reached
        {900 + 300, 900, 3},   // all of it is still three
        {0, 0, 3}, {300, 0, 3},  // nothing to miss
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelRules::StarsFor(c.score, c.plain), c.stars) << c.score << " of " << c.plain;
}

TEST(KickTest, StartsAtItsAmplitudeAndEndsExactlyAtRest) {
    struct Case {
        Ease ease;
        float amplitude, duration;
        bool overshoots;  // passes rest on its way back
    } cases[] = {{Ease::OutElastic, -0.35f, 0.6f, true}, {Ease::OutBack, 0.35f, 0.45f, true},
                 {Ease::OutQuad, 2.0f, 0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        Kick kick(c.ease);
        kick.Start(c.amplitude, c.duration);
        EXPECT_EQ(kick.value(), c.amplitude);
        EXPECT_TRUE(kick.active());
        bool crossed = false;
        float t = 0.0f;
        while (kick.active() && t < 2.0f) {
            const float v = kick.Advance(0.02f);
            t += 0.02f;
            crossed = crossed || v * c.amplitude < 0.0f;
            EXPECT_LE(std::abs(v), std::abs(c.amplitude) * 1.01f);
        }
        EXPECT_NEAR(t, c.duration, 0.02f + 1e-4f);
        EXPECT_EQ(kick.value(), 0.0f);
        EXPECT_EQ(crossed, c.overshoots);
    }
    Kick none;
    none.Start(1.0f, 0.0f);
    EXPECT_FALSE(none.active());
    EXPECT_EQ(none.value(), 0.0f);
}

// The bot plays level 1 of the main scene, with a renderer that plans its
// draws, so that trails take their points (a headless one plans nothing).
class JuiceTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        renderer_ = engine::CreateNullRenderer({.planDraws = true});
        renderer_->Install(engine::World::Get());
    }
    void TearDown() override {
        BotFixture::TearDown();
        renderer_.reset();
    }
    static void Frame() { engine::FrameLoop::Run(kDt); }

    std::unique_ptr<engine::Renderer> renderer_;
};

TEST_F(JuiceTest, AShotRecoilsTheBarrelAndTheParcelDrawsAShortTrail) {
    int shots = 0;
    PlayEvents::OnShot += [&shots] { ++shots; };
    Vehicle& truck = *Game().vehicle;
    CannonRecoil* recoil = truck.GetComponent<CannonRecoil>();
    ASSERT_NE(recoil, nullptr);
    ASSERT_TRUE(recoil->barrel);
    const engine::Vector3 rest = recoil->barrel->localPosition();
    RunUntil([&] { return shots > 0; }, 3000);
    ASSERT_EQ(shots, 1) << "the bot fired";

    EXPECT_GT(recoil->barrel->localPosition().x, rest.x + 0.25f) << "thrown back along +x at the shot";
    EXPECT_TRUE(recoil->recoiling());
    const std::vector<Package*> packages = engine::FindObjectsOfType<Package>();
    Package* parcel = nullptr;
    for (Package* p : packages)
        if (p->gameObject().activeInHierarchy() && p->rigidBody && glm::length(p->rigidBody->velocity()) > 1.0f)
            parcel = p;
    ASSERT_NE(parcel, nullptr) << "the parcel in flight";
    engine::TrailRenderer* trail = parcel->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);

    int longest = 0;
    float span = 0.0f;
    const engine::Vector3 start = parcel->transform().position();
    float flown = 0.0f;
    for (int i = 0; i < 25; ++i) {  // half a second of flight
        Frame();
        if (i < 15) flown = glm::distance(start, parcel->transform().position());
        longest = std::max(longest, trail->positionCount());
        if (i < 15 && trail->positionCount() > 1)
            span = std::max(span, glm::distance(trail->GetPosition(0), trail->GetPosition(trail->positionCount() - 1)));
        for (int p = 0; p < trail->positionCount(); ++p) EXPECT_LE(trail->GetAge(p), trail->time + 1e-4f);
    }
    EXPECT_GE(longest, 4) << "the trail follows the flight";
    EXPECT_GT(span, 0.5f);
    EXPECT_LT(span, 0.5f * flown) << "a short trail behind the parcel, not its whole way";
    EXPECT_FALSE(recoil->recoiling()) << "back at rest within its duration";
    EXPECT_EQ(recoil->barrel->localPosition(), rest);
}

TEST_F(JuiceTest, ACatchSquashesTheReceiverNodsTheCameraAndTheSignFadesAfterASecond) {
    Goal* caught = nullptr;
    PlayEvents::OnCatch += [&caught](Goal& goal) {
        if (!caught) caught = &goal;
    };
    engine::Transform& camera = Game().gameCamera->transform();
    engine::Quaternion before = camera.localRotation();
    RunUntil(
        [&] {
            if (!caught) before = camera.localRotation();
            return caught != nullptr;
        },
        3000);
    ASSERT_NE(caught, nullptr) << "the bot reached a receiver";
    CatchSquash* squash = caught->GetComponent<CatchSquash>();
    SignFade* fade = caught->GetComponent<SignFade>();
    ASSERT_TRUE(squash && squash->deformer && fade && caught->nice);
    engine::GameObject& sign = caught->nice->gameObject();

    // The frame of the catch: squashed flat, the camera turned, the sign up.
    EXPECT_LT(squash->deformer->amount, -0.2f);
    EXPECT_LT(std::abs(glm::dot(camera.localRotation(), before)), 1.0f - 1e-6f) << "the camera nods";
    EXPECT_TRUE(sign.activeSelf());
    float lowest = 0.0f, highest = 0.0f;
    const float caughtAt = engine::Time::time();
    auto since = [&] { return engine::Time::time() - caughtAt; };
    while (since() < 0.7f) {
        Frame();
        lowest = std::min(lowest, squash->deformer->amount);
        highest = std::max(highest, squash->deformer->amount);
    }
    EXPECT_GT(highest, 0.02f) << "it springs past rest";
    EXPECT_FALSE(squash->squashing());
    EXPECT_EQ(squash->deformer->amount, 0.0f) << "and comes to rest";
    EXPECT_NEAR(std::abs(glm::dot(camera.localRotation(), before)), 1.0f, 1e-6f) << "the camera is back";

    // The sign: shown at full strength for a while, then fading, then gone.
    while (since() < 1.1f) Frame();
    EXPECT_TRUE(sign.activeSelf());
    EXPECT_FLOAT_EQ(caught->nice->color.a, 1.0f);
    while (since() < 1.35f) Frame();
    EXPECT_TRUE(sign.activeSelf());
    EXPECT_GT(caught->nice->color.a, 0.05f);
    EXPECT_LT(caught->nice->color.a, 0.95f) << "fading";
    while (since() < 1.6f) Frame();
    EXPECT_FALSE(sign.activeSelf()) << "gone a second after it grew";
    EXPECT_FALSE(fade->fading());
}

// The complete screen after level 1: every receiver reached, so three stars
// pop in one after another; the score counts up from 0 and stops at the score.
TEST_F(JuiceTest, TheCompleteScreenCountsTheScoreUpAndPopsInTheStarsWon) {
    RunUntil([] { return Game().state == State::Cleared; }, 4000);
    ASSERT_EQ(Game().state, State::Cleared);
    const GoalCount goals = CountGoals();
    ASSERT_EQ(goals.reached, goals.total) << "the bot reaches every receiver of level 1";
    CompleteUI& complete = *UIHolder::Instance()->completeUI;
    EXPECT_EQ(complete.starCount(), 3);
    ASSERT_EQ(complete.stars.size(), 3u);
    RunUntil([&] { return complete.gameObject().activeSelf(); }, 100);
    ASSERT_TRUE(complete.gameObject().activeSelf());

    const int score = Game().score;
    ASSERT_GT(score, 0);
    std::vector<int> shown;
    std::vector<float> firstFullAt(3, -1.0f);
    const float shownAt = engine::Time::time();
    while (engine::Time::time() - shownAt < 2.0f) {
        shown.push_back(std::stoi(complete.scoreText->text()));
        for (std::size_t i = 0; i < 3; ++i)
            if (firstFullAt[i] < 0.0f && complete.stars[i]->transform().localScale().x >= 0.99f)
                firstFullAt[i] = engine::Time::time() - shownAt;
        Frame();
    }
    EXPECT_EQ(shown.front(), 0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "it only counts up";
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](int v) { return v > 0 && v < score; }))
        << "through the numbers between";
    EXPECT_EQ(shown.back(), score);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_GT(firstFullAt[i], 0.0f) << "star " << i;
        if (i > 0) {
            EXPECT_GT(firstFullAt[i], firstFullAt[i - 1] + 0.1f) << "one after another";
        }
        EXPECT_FLOAT_EQ(complete.stars[i]->transform().localScale().x, 1.0f);
        EXPECT_EQ(complete.stars[i]->color, complete.starColor);
    }
}

// A bot that never fires loses its hearts to the receivers it passes; the
// fail screen then says why, in the language of the game.
TEST_F(JuiceTest, TheFailScreenSaysTheRunIsOutOfHearts) {
    AutoPlayer::Settings idle;
    idle.idle = true;
    bot = AutoPlayer(idle);
    FailUI& fail = *UIHolder::Instance()->faiUI;
    RunUntil([&] { return Game().state == State::Died && fail.visible(); }, 4000);
    ASSERT_TRUE(fail.visible());
    ASSERT_NE(LevelRules::Instance(), nullptr);
    EXPECT_EQ(LevelRules::Instance()->hearts(), 0);
    engine::Transform* reason = fail.transform().Find("Panel/Reason");
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->gameObject().activeInHierarchy());
    engine::TextLabel* label = reason->GetComponent<engine::TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Out of hearts!");
    using Framework::GameText::GameLanguage;
    struct Case {
        GameLanguage language;
        const char* text;
    } cases[] = {{GameLanguage::German, "Keine Herzen mehr!"}, {GameLanguage::Japanese, "ハートがなくなった！"},
                 {GameLanguage::Arabic, "نفدت القلوب!"}, {GameLanguage::English, "Out of hearts!"}};
    for (const Case& c : cases) {
        Framework::Components::Game::GameControllerBase::Instance()->set_language(c.language);
        Frame();
        EXPECT_EQ(label->text(), c.text) << static_cast<int>(c.language);
    }
}

}  // namespace
