/*
 * Keeps the hearts of a run by watching receivers on each update and listening for walkers knocked
 * down. StartRun takes the hearts and the list open_ from the loaded level, and
 * CheckPassedReceivers drops receivers from that list once they are caught or passed. Both kinds
 * of failure end in LoseHeart, which announces the new count and raises OnDied at 0. PlainPoints
 * uses the same test as the heart loss, so the points that stars are measured against come from
 * the receivers that cost a heart.
 */
#include "Scripts/LevelRules.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/Level.h"
#include "Scripts/Package.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/PieceCatalogue.h"
#include "Scripts/PlayEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
// What a run has when no level is loaded yet: a level's own default.
constexpr int kHeartsWithoutLevel = 3;

Level* LoadedLevel() {
    GameController* game = GameController::Instance();
    return game ? game->currentLevel.get() : nullptr;
}

// The name of the level's piece that holds an object: a receiver on a cart is
// named by the cart's entry in the level file.
std::string PieceName(const engine::GameObject& object, const Level* level) {
    const engine::Transform* piece = &object.transform();
    // Without a level the climb goes to the topmost object, which has no parent, and the object's
    // own name is used.
    const engine::Transform* root = level ? &level->transform() : nullptr;
    while (piece->parent() && piece->parent() != root) piece = piece->parent();
    return piece->parent() ? piece->gameObject().name() : object.name();
}

using KnockedDownHandler = decltype(Pedestrian::OnKnockedDown)::Handler;

// What costs a heart is the piece's, in the catalogue; a walker that belongs
// to no catalogued piece counts as a plain one.
bool CostsWhenKnockedDown(const Pedestrian& walker) {
    const PieceInfo* piece = Piece::Of(walker.gameObject());
    return !piece || piece->CostsWhenKnockedDown();
}

bool Playing() {
    GameController* game = GameController::Instance();
    return game && game->state == GameController::State::Playing;
}
}  // namespace

// With 300 plain points, a score of 300 gives 3 stars, 200 gives 2 (600 against 600) and 190 gives
// 1 (570 against 600). A negative score counts as 0.
int LevelRules::StarsFor(int score, int plainPoints) {
    if (plainPoints <= 0 || score >= plainPoints) return 3;
    // Whole numbers, so that two of three receivers count as two thirds exactly.
    return 3 * std::max(score, 0) >= 2 * plainPoints ? 2 : 1;
}

bool LevelRules::CostsWhenPassed(const Goal& goal) {
    const PieceInfo* piece = Piece::Of(goal.gameObject());
    return piece ? piece->CostsWhenPassed() : !goal.bonus();
}

int LevelRules::PlainPoints(const Level& level) {
    int points = 0;
    for (const Goal* goal : level.gameObject().GetComponentsInChildren<Goal>(true))
        if (CostsWhenPassed(*goal)) points += goal->points;
    return points;
}

int LevelRules::maxHearts() const {
    const Level* level = LoadedLevel();
    return level ? std::max(1, level->hearts) : kHeartsWithoutLevel;
}

void LevelRules::OnCreate() {
    // The first one created stays the instance, and OnDestroy clears it only if it is this one.
    if (!instance_) instance_ = this;
    GameController::Events::DoReset += engine::Action(this, &LevelRules::StartRun);
    GameController::Events::DoStartGame += engine::Action(this, &LevelRules::StartRun);
    GameController::Events::DoContinueGame += engine::Action(this, &LevelRules::StartRun);
    Pedestrian::OnKnockedDown += KnockedDownHandler(this, &LevelRules::OnKnockedDown);
    PlayEvents::OnShot += engine::Action(this, &LevelRules::OnShot);
    // Sets up hearts and receivers at once, without waiting for the first event.
    StartRun();
}

void LevelRules::OnDestroy() {
    GameController::Events::DoReset -= engine::Action(this, &LevelRules::StartRun);
    GameController::Events::DoStartGame -= engine::Action(this, &LevelRules::StartRun);
    GameController::Events::DoContinueGame -= engine::Action(this, &LevelRules::StartRun);
    Pedestrian::OnKnockedDown -= KnockedDownHandler(this, &LevelRules::OnKnockedDown);
    PlayEvents::OnShot -= engine::Action(this, &LevelRules::OnShot);
    if (instance_.get() == this) instance_ = nullptr;
}

void LevelRules::OnUpdate() {
    // Catches a level that was swapped without one of the run events. It comes before the check,
    // so that receivers of the old copy are not judged.
    if (level_ != engine::Ref<Level>(LoadedLevel())) StartRun();
    if (Playing()) CheckPassedReceivers();
}

void LevelRules::StartRun() {
    Level* level = LoadedLevel();
    // StartRun is called by several events, so the copy already warned of is remembered and the
    // log gets one line for it.
    if (level && level->hearts < 1 && warned_ != engine::Ref<Level>(level)) {
        engine::Log::Warning("[LevelRules] '" + level->gameObject().name() + "' has " +
                             std::to_string(level->hearts) + " hearts; a run there has 1.");
        warned_ = level;
    }
    level_ = level;
    hearts_ = maxHearts();
    // Minus infinity means no shot yet, so nothing counts as in the air. A 0 here would delay
    // misses during the first second of the clock.
    lastShotAt_ = -std::numeric_limits<float>::infinity();
    open_.clear();
    if (level)
        for (Goal* goal : level->gameObject().GetComponentsInChildren<Goal>()) open_.push_back(Watched{goal});
}

void LevelRules::OnShot() { lastShotAt_ = engine::Time::time(); }

void LevelRules::CheckPassedReceivers() {
    GameController* game = GameController::Instance();
    const Vehicle* truck = game ? game->vehicle.get() : nullptr;
    if (!truck) return;
    // After a shot at 10.0 seconds this is false until 11.0, and each further shot starts the wait
    // again.
    const bool noneInTheAir = engine::Time::time() - lastShotAt_ >= LANDING_GRACE;
    // Collected first: listeners of a miss or a lost heart may touch the level, and a lost heart can end the run.
    std::vector<Goal*> missed;
    std::vector<std::string> passed;
    // Returning true drops the receiver from the list. One out of reach is marked missed but stays
    // until the truck's front passes it; one passed unmarked is marked and dropped in the same
    // step. The flag keeps a miss from being reported twice.
    std::erase_if(open_, [&](Watched& watched) {
        Goal* goal = watched.goal.get();
        // A receiver that no longer exists or has been caught leaves the list without a miss or a
        // cost.
        if (!goal || goal->reached()) return true;
        const engine::Vector3 at = goal->transform().position();
        const bool gone = truck->PastFront(at) > 0.0f;
        if (!watched.missed && (gone || (noneInTheAir && truck->AheadOfReach(at) < 0.0f))) {
            watched.missed = true;
            missed.push_back(goal);
        }
        if (!gone) return false;
        // The name is put into text now, so the heart loss below needs nothing from the receiver
        // after the listeners have run.
        if (CostsWhenPassed(*goal)) passed.push_back("'" + PieceName(goal->gameObject(), level_.get()) + "' left behind empty");
        return true;
    });
    for (Goal* goal : missed)
        if (!PlayEvents::OnReceiverMissed.empty()) PlayEvents::OnReceiverMissed.Invoke(*goal);
    // Several receivers can pass in one update. LoseHeart checks the state on each call, so once
    // the run has ended the rest cost nothing.
    for (const std::string& why : passed) LoseHeart(why);
}

void LevelRules::OnKnockedDown(Pedestrian& walker, engine::GameObject& by) {
    // Only a knock by an object with a Package counts; a walker hit by anything else costs no
    // heart here.
    if (Playing() && by.GetComponent<Package>() && CostsWhenKnockedDown(walker)) LoseHeart("'" + PieceName(walker.gameObject(), level_.get()) + "' knocked down");
}

void LevelRules::LoseHeart(const std::string& why) {
    if (hearts_ <= 0 || !Playing()) return;
    --hearts_;
    engine::Log::Info("[LevelRules] A heart lost, " + why + ": " + std::to_string(hearts_) + " of " +
                      std::to_string(maxHearts()) + " left.");
    // Listeners hear of the count, 0 included, before OnDied is raised.
    if (!PlayEvents::OnHeartLost.empty()) PlayEvents::OnHeartLost.Invoke(hearts_);
    if (hearts_ == 0) Raise(GameController::Events::OnDied);
}

PARCEL_REGISTER_TYPE(LevelRules)
