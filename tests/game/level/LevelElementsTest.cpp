// The elements the later levels bring, from their authored templates: a
// walker who crosses the road waits at the kerb for the truck and for cars,
// a receiver behind a parked car opens only once the car has gone, and the
// piece catalogue names every piece the levels place. The patterns the
// generator builds of them (receivers on both sides at once, a walker
// escorting a cart) are checked on the committed levels.

#include <cmath>
#include <set>

#include "GameTestSupport.h"
#include "Scripts/Cover.h"
#include "Scripts/Goal.h"
#include "Scripts/KerbWait.h"
#include "Scripts/Level.h"
#include "Scripts/ObstacleCar.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/PieceCatalogue.h"
#include "Scripts/SidewalkMover.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::Vector3;
using gametest::GameFixture;
using gametest::kDt;

class LevelElementsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeSounds();
        MakeStore();
        truck = MakeTruck(Vector3(-100.0f, 0.0f, 0.0f));  // it stays where it is put: never driving
        game = MakeController(truck, nullptr, 1);
        Frames(1, kDt);
        log.Clear();
    }

    // A crossing walker at the -z sidewalk, heading across the road.
    Pedestrian* Crossing(float x) {
        engine::GameObject* placed = MakeFromTemplate("Crossing", Vector3(x, 0.0f, -6.2f));
        Pedestrian* walker = placed->GetComponent<Pedestrian>();
        walker->distance = 12.4f;
        walker->speed = 1.2f;
        return walker;
    }
    static float Z(const Pedestrian* w) { return w->transform().position().z; }

    Vehicle* truck = nullptr;
};

TEST_F(LevelElementsTest, ACrossingWalkerWaitsOnTheSidewalkWhileTheTruckIsNearAndCrossesOnceItHasPassed) {
    const struct {
        float truckX;  // the truck's x, the crossing at x = 20
        bool steps;    // onto the road within 4 s
    } cases[] = {
        {-30.0f, true},   // 50 ahead: time to get across
        {5.0f, false},    // 15 ahead: it would arrive first
        {18.0f, false},   // right there
        {30.0f, true},    // 10 past: gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.truckX);
        truck->transform().set_position(Vector3(c.truckX, 0.0f, 0.0f));
        Pedestrian* walker = Crossing(20.0f);
        KerbWait* wait = walker->gameObject().GetComponentInChildren<KerbWait>();
        ASSERT_NE(wait, nullptr);
        RunFor(4.0f);
        EXPECT_EQ(Z(walker) > -KerbWait::KERB, c.steps) << "at z " << Z(walker);
        EXPECT_EQ(wait->waiting(), !c.steps);
        if (!c.steps) {
            EXPECT_EQ(walker->speed, 0.0f);
            EXPECT_GE(std::abs(Z(walker)), KerbWait::KERB) << "it waits on the sidewalk";
            truck->transform().set_position(Vector3(30.0f, 0.0f, 0.0f));
            RunFor(3.0f);
            EXPECT_GT(Z(walker), -KerbWait::KERB) << "it goes on once the truck has passed";
            EXPECT_FLOAT_EQ(walker->speed, 1.2f) << "at its own speed";
        }
        engine::Destroy(&walker->gameObject());
        RunFor(0.1f);
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(LevelElementsTest, ACrossingWalkerOnTheRoadKeepsWalkingWhenTheTruckComes) {
    Pedestrian* walker = Crossing(20.0f);
    RunUntil([&] { return Z(walker) > -1.0f; }, 10.0f);
    ASSERT_GT(Z(walker), -1.0f);
    truck->transform().set_position(Vector3(12.0f, 0.0f, 0.0f));
    RunFor(0.5f);
    EXPECT_GT(Z(walker), -0.5f) << "it gets off the road rather than stop on it";
    EXPECT_FALSE(walker->gameObject().GetComponentInChildren<KerbWait>()->waiting());
}

TEST_F(LevelElementsTest, ACrossingWalkerWaitsForAParkedCarBehindItToDriveBy) {
    engine::GameObject* car = MakeFromTemplate("Car", Vector3(0.0f, 0.0f, 2.4f));
    car->transform().set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));  // along the road, as levels park it
    Pedestrian* walker = Crossing(20.0f);
    RunFor(3.0f);
    EXPECT_LE(Z(walker), -KerbWait::KERB) << "the idle car may set off at any moment";
    // The truck comes near the car, which drives off and by; then the way is free.
    truck->transform().set_position(Vector3(-15.0f, 0.0f, 0.0f));
    RunUntil([&] { return car->transform().position().x > 30.0f; }, 10.0f);
    ASSERT_GT(car->transform().position().x, 30.0f);
    truck->transform().set_position(Vector3(-100.0f, 0.0f, 0.0f));
    RunFor(3.0f);
    EXPECT_GT(Z(walker), -KerbWait::KERB);
    EXPECT_EQ(walker->state, Pedestrian::State::Walking) << "the car never touched it";
}

TEST_F(LevelElementsTest, AReceiverBehindAParkedCarCatchesNothingUntilTheCarHasGone) {
    engine::GameObject* car = MakeFromTemplate("Car", Vector3(10.0f, 0.0f, 2.4f));
    car->transform().set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    // As a level file links them: the car named on the receiver's cover, before the copy is created.
    engine::GameObject& source = engine::Assets::Template("HiddenGoal");
    Cover* sourceCover = source.GetComponentInChildren<Cover>();
    ASSERT_NE(sourceCover, nullptr);
    sourceCover->car = car->GetComponent<ObstacleCar>();
    engine::GameObject* placed = engine::Instantiate(source);
    sourceCover->car = nullptr;
    placed->transform().set_position(Vector3(10.5f, 0.0f, 4.6f));
    Goal* goal = placed->GetComponent<Goal>();
    Cover* cover = placed->GetComponentInChildren<Cover>();
    RunFor(0.1f);
    EXPECT_TRUE(cover->covered());
    EXPECT_FALSE(goal->boxCollider->enabled());
    EXPECT_FALSE(goal->arrow->gameObject().activeSelf()) << "no arrow over a receiver that cannot be reached";
    MakeFromTemplate("Package", goal->transform().position() + Vector3(0.0f, 3.0f, 0.0f));
    RunFor(1.5f);
    EXPECT_FALSE(goal->reached()) << "a parcel dropped on it while covered is not caught";
    EXPECT_EQ(game->score, 0);

    truck->transform().set_position(Vector3(-5.0f, 0.0f, 0.0f));  // within 20: the car drives off
    ASSERT_GT(RunUntil([&] { return !cover->covered(); }), 0.0f);
    const Vector3 carAt = car->transform().position(), goalAt = goal->transform().position();
    EXPECT_GE(std::hypot(carAt.x - goalAt.x, carAt.z - goalAt.z), Cover::CLEAR) << "open once the car is clear";
    EXPECT_TRUE(goal->boxCollider->enabled());
    EXPECT_TRUE(goal->arrow->gameObject().activeSelf());
    MakeFromTemplate("Package", goalAt + Vector3(0.0f, 3.0f, 0.0f));
    ASSERT_GT(RunUntil([&] { return goal->reached(); }), 0.0f);
    EXPECT_EQ(game->score, 100);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(LevelElementsTest, AReceiverWhoseCoverNamesNoCarSaysSoAndIsOpen) {
    Goal* goal = MakeFromTemplate("HiddenGoal", Vector3(0.0f))->GetComponent<Goal>();
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(goal->boxCollider->enabled());
    EXPECT_FALSE(goal->gameObject().GetComponentInChildren<Cover>()->covered());
}

TEST_F(LevelElementsTest, EveryPieceTheTemplatesNameIsInTheCatalogueWithAKnownRoleAndHeartRule) {
    const PieceCatalogue* catalogue = PieceCatalogue::Game();
    ASSERT_NE(catalogue, nullptr);
    for (const PieceInfo& piece : catalogue->pieces) EXPECT_EQ(piece.Problem(), "") << piece.name;
    const struct {
        const char* templateName;
        const char* role;
        const char* heart;
    } cases[] = {{"Goal", "receiver", "passed"},     {"MovingGoal", "receiver", "passed"},
                 {"BonusGoal", "receiver", "none"},   {"HiddenGoal", "receiver", "passed"},
                 {"Pedestrian", "walker", "knockedDown"}, {"Crossing", "walker", "knockedDown"},
                 {"Car", "car", "none"},               {"CarGreen", "car", "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        engine::GameObject* placed = MakeFromTemplate(c.templateName, Vector3(0.0f, 0.0f, 40.0f));
        // The piece of the object that holds the behaviour: a cart's receiver is the cart's piece.
        const engine::GameObject* holder = placed;
        if (Goal* goal = placed->GetComponentInChildren<Goal>()) holder = &goal->gameObject();
        const PieceInfo* piece = Piece::Of(*holder);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->name, c.templateName);
        EXPECT_EQ(piece->role, c.role);
        EXPECT_EQ(piece->heart, c.heart);
        engine::Destroy(placed);
    }
    RunFor(0.1f);
    log.Clear();  // the hidden receiver above had no car to hide behind
    // An unknown kind is reported once and belongs to no entry.
    engine::GameObject* odd = world().CreateGameObject("Odd");
    odd->AddComponent<Piece>()->kind = "Spaceship";
    EXPECT_EQ(Piece::Of(*odd), nullptr);
    EXPECT_EQ(Piece::Of(*odd), nullptr);
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(LevelElementsTest, ACatalogueEntryWithAnUnknownRoleOrHeartRuleIsNamed) {
    PieceInfo piece;
    piece.name = "Odd";
    EXPECT_EQ(piece.Problem(), "");
    piece.role = "spaceship";
    EXPECT_NE(piece.Problem().find("role 'spaceship'"), std::string::npos);
    piece.role = "walker";
    piece.heart = "sometimes";
    EXPECT_NE(piece.Problem().find("heart rule 'sometimes'"), std::string::npos);
    piece.heart = "none";
    piece.footprint = {1.0f, 2.0f};
    EXPECT_NE(piece.Problem().find("four numbers"), std::string::npos);
}

// The committed levels, loaded as the game loads them.
class CommittedLevelsTest : public LevelElementsTest {
protected:
    static engine::GameObject* LoadLevel(int n) {
        return engine::Instantiate(engine::Assets::Template("Level" + std::to_string(n)));
    }
    static std::string Kind(const engine::GameObject& object) {
        const PieceInfo* piece = Piece::Of(object);
        return piece ? piece->name : "";
    }
};

TEST_F(CommittedLevelsTest, EachLevelsElementsAreLaidOutAsTheirRulesNeed) {
    std::set<std::string> seen;
    int pairs = 0;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        engine::GameObject* level = LoadLevel(n);
        std::vector<Goal*> goals = level->GetComponentsInChildren<Goal>();
        for (Goal* goal : goals) {
            const Vector3 at = goal->transform().position();
            seen.insert(Kind(goal->gameObject()));
            EXPECT_LE(std::abs(at.z), 5.4f + 1e-3f) << "within the reach";
            // Both sides at once: another receiver across the road, within 1.5 along it.
            for (Goal* other : goals) {
                const Vector3 o = other->transform().position();
                if (o.x > at.x && o.x - at.x <= 1.5f && o.z * at.z < 0.0f) ++pairs;
            }
            // A hidden receiver's car stands just in front of it, between it and the road.
            if (const Cover* cover = goal->gameObject().GetComponentInChildren<Cover>()) {
                ASSERT_NE(cover->car.get(), nullptr);
                const Vector3 car = cover->car->transform().position();
                EXPECT_LT(std::abs(car.x - at.x), 1.5f);
                EXPECT_LT(std::abs(car.z), std::abs(at.z));
                EXPECT_GT(car.z * at.z, 0.0f) << "on its side";
            }
        }
        for (Pedestrian* walker : level->GetComponentsInChildren<Pedestrian>()) {
            const std::string kind = Kind(walker->gameObject());
            seen.insert(kind);
            if (kind == "Crossing") {
                EXPECT_NE(walker->gameObject().GetComponentInChildren<KerbWait>(), nullptr);
                EXPECT_GT(std::abs(walker->transform().position().z), KerbWait::KERB) << "it starts on a sidewalk";
            }
            if (kind == "Escort") {
                // On a cart, between it and the road, and standing: the cart carries it.
                const SidewalkMover* cart = walker->gameObject().GetComponentInParent<SidewalkMover>();
                ASSERT_NE(cart, nullptr);
                const Vector3 receiver = cart->goal->transform().position(), w = walker->transform().position();
                EXPECT_LT(std::abs(w.z), std::abs(receiver.z));
                EXPECT_LT(std::hypot(w.x - receiver.x, w.z - receiver.z), 2.5f);
                EXPECT_EQ(walker->speed, 0.0f);
            }
        }
        engine::Destroy(level);
        RunFor(0.02f);
    }
    for (const char* kind : {"Goal", "MovingGoal", "BonusGoal", "HiddenGoal", "Pedestrian", "Crossing", "Escort"})
        EXPECT_EQ(seen.count(kind), 1u) << kind << " is placed by some level";
    EXPECT_GT(pairs, 0) << "receivers on both sides at once";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(CommittedLevelsTest, AnEscortRollsAlongWithItsCartKeepingItsPlace) {
    engine::GameObject* level = LoadLevel(12);  // the level that brings escorts
    Pedestrian* escort = nullptr;
    for (Pedestrian* walker : level->GetComponentsInChildren<Pedestrian>())
        if (Kind(walker->gameObject()) == "Escort") escort = walker;
    ASSERT_NE(escort, nullptr);
    const SidewalkMover* cart = escort->gameObject().GetComponentInParent<SidewalkMover>();
    const Vector3 offset = escort->transform().position() - cart->goal->transform().position();
    const Vector3 start = escort->transform().position();
    float farthest = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        RunFor(kDt);
        const Vector3 now = escort->transform().position() - cart->goal->transform().position();
        EXPECT_NEAR(glm::length(now - offset), 0.0f, 1e-3f);
        farthest = std::max(farthest, std::abs(escort->transform().position().x - start.x));
    }
    EXPECT_GT(farthest, 1.0f) << "it moved with the cart";
    EXPECT_EQ(escort->state, Pedestrian::State::Walking);
}

}  // namespace
