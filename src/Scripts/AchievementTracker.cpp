/*
 * Three moments drive this code: start-up signs in to the social service, a catch raises the
 * delivered count, and a cleared level reports its score and tests the achievements tied to a
 * level. Both play events end in Unlock, which checks the stored flags, this session's flags and
 * the service's own record before it shows a toast. The delivered count and the unlock flags are
 * read from the store afresh and joined with this session's copies, so a failed write does not set
 * them back. A Kind's number is both its index in the authored lists and its bit in the unlock
 * flags.
 */
#include "Scripts/AchievementTracker.h"

#include <algorithm>
#include <limits>
#include <bit>

#include "Framework/Android/ToastMessage.h"
#include "Framework/Managers/Social/SocialManager.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/LevelChoice.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/StoredNumber.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using Framework::Managers::Social::SocialManager;

namespace {
SocialManager* Social() { return SocialManager::Instance(); }
}  // namespace

void AchievementTracker::Describe(engine::reflect::Fields<AchievementTracker>& f) {
    f("achievements", &AchievementTracker::achievements)("titles", &AchievementTracker::titles)(
        "howTo", &AchievementTracker::howTo)("parcelsProgress", &AchievementTracker::parcelsProgress)(
        "levelsProgress", &AchievementTracker::levelsProgress)("unlockedText", &AchievementTracker::unlockedText)(
        "lockedText", &AchievementTracker::lockedText)("screenTitle", &AchievementTracker::screenTitle)(
        "closeText", &AchievementTracker::closeText)("screenFont", &AchievementTracker::screenFont);
}

// The base call joins the catch event and must stay; OnDestroy undoes both subscriptions. A wrong
// number of achievements is only logged, because Id and Title check their index and treat an
// absent entry as empty.
void AchievementTracker::OnCreate() {
    CatchListener::OnCreate();
    instance_ = this;
    if (static_cast<int>(achievements.size()) != kKindCount)
        engine::Log::Error("[AchievementTracker] " + std::to_string(kKindCount) + " achievements are expected on '" +
                           gameObject().name() + "', " + std::to_string(achievements.size()) + " are authored.");
    GameController::Events::OnGameCleared += engine::Action(this, &AchievementTracker::OnCleared);
}

void AchievementTracker::OnStart() {
    // A store's service signs in at start-up on its own platforms; the local
    // one is asked here, so that achievements unlock on every platform.
    if (SocialManager* social = Social(); social && !social->IsAuthenticated()) social->Login({}, {});
}

void AchievementTracker::OnDestroy() {
    CatchListener::OnDestroy();
    GameController::Events::OnGameCleared -= engine::Action(this, &AchievementTracker::OnCleared);
}

// With "best" as the first leaderboard's id, level 3 gives "best.level3"; without a manager or a
// first entry it gives "bestscore.level3". OnCleared and BestScore both build the id here, so a
// score is looked up under the id it was reported to.
std::string AchievementTracker::LevelLeaderboardId(int level) {
    const SocialManager* social = Social();
    const std::string base = social && !social->leaderboardDatas.empty() && social->leaderboardDatas.front()
                                 ? social->leaderboardDatas.front()->ID()
                                 : std::string("bestscore");
    return base + ".level" + std::to_string(level);
}

long long AchievementTracker::BestScore(int level) {
    const SocialManager* social = Social();
    if (!social) return -1;
    const auto best = social->BestScore(LevelLeaderboardId(level));
    return best ? static_cast<long long>(*best) : -1;
}

// Returns a reference, so the empty answer has to be a static string that outlives the call. An
// empty id means the kind is not set up, and callers then skip it.
const std::string& AchievementTracker::Id(Kind kind) const {
    static const std::string none;
    const auto index = static_cast<std::size_t>(kind);
    return index < achievements.size() && achievements[index] ? achievements[index]->playstoreID : none;
}

std::string AchievementTracker::Title(Kind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return index < titles.size() && titles[index] ? titles[index]->Text() : std::string();
}

namespace {
std::string TextOf(const engine::Ref<Framework::GameText::GameTextSet>& set, const std::string& otherwise) {
    return set ? set->Text() : otherwise;
}
}  // namespace

// The texts are read during the call, so a change of language shows only after another call.
void AchievementTracker::DescribeAchievements() const {
    SocialManager* social = Social();
    if (!social) return;
    const GameController* game = GameController::Instance();
    const int levels = game ? static_cast<int>(game->levels.size()) : 0;
    std::vector<engine::AchievementDescription> described;
    for (int k = 0; k < kKindCount; ++k) {
        const auto kind = static_cast<Kind>(k);
        if (Id(kind).empty()) continue;
        engine::AchievementDescription d;
        d.id = Id(kind);
        d.title = Title(kind);
        d.howTo = static_cast<std::size_t>(k) < howTo.size() ? TextOf(howTo[static_cast<std::size_t>(k)], "") : "";
        if (kind == Kind::FiftyParcels) {
            d.goal = kParcelsGoal;
            d.progressFormat = TextOf(parcelsProgress, "<done> / <goal>");
        } else if (kind == Kind::AllLevels) {
            d.goal = levels;
            d.progressFormat = TextOf(levelsProgress, "<done> / <goal>");
        }
        described.push_back(std::move(d));
    }
    engine::AchievementsScreenLook look;
    // Each default of the look is passed as its own fallback, so a text that is not authored
    // leaves that default in place.
    look.title = TextOf(screenTitle, look.title);
    look.close = TextOf(closeText, look.close);
    look.unlocked = TextOf(unlockedText, look.unlocked);
    look.locked = TextOf(lockedText, look.locked);
    look.font = screenFont;
    look.rightToLeft = game && Framework::GameText::IsRightToLeft(game->language());
    social->DescribeAchievements(std::move(described), std::move(look));
}

long long AchievementTracker::StoredUnlocked() const {
    return StoredNumber::ReadWithin(kUnlockedKey, 0, StoredNumber::AllFlags(kKindCount), 0);
}

long long AchievementTracker::StoredDelivered() const {
    return StoredNumber::ReadWithin(kDeliveredKey, 0, std::numeric_limits<long long>::max(), 0);
}

// With flags 9 (binary 1001), kind 3 shifts down to 1 and is unlocked; kind 1 shifts down to 4,
// whose lowest bit is 0, and is not.
bool AchievementTracker::unlocked(Kind kind) const {
    return ((StoredUnlocked() | unlockedHere_) >> static_cast<int>(kind)) & 1;
}

// Both values are running totals, not shares to be added: if 12 is stored and the write of 13
// failed, the larger one, 13, is right.
long long AchievementTracker::delivered() const { return std::max(StoredDelivered(), deliveredHere_); }

// Called freely, for the first delivery even on every catch, so repeated calls must end early at
// the stored flag or at this session's flag.
void AchievementTracker::Unlock(Kind kind) {
    if (Id(kind).empty()) return;
    const long long bit = 1LL << static_cast<int>(kind);
    const long long noted = StoredUnlocked();
    if (noted & bit) return;
    // Written again while the store has not taken it; shown only once.
    StoredNumber::Write(kUnlockedKey, noted | bit);
    if (unlockedHere_ & bit) return;
    unlockedHere_ |= bit;
    SocialManager* social = Social();
    // Our note of it may have been lost (an unreadable store entry) while the
    // service still holds it: it was unlocked before, so no second toast.
    if (social && social->AchievementCompleted(Id(kind))) return;
    // Reported only after the service was asked above; in the other order its answer could already
    // be "completed" and the toast would be lost.
    if (social) social->ReportProgress(Id(kind), 100.0);
    engine::Log::Info("[AchievementTracker] Unlocked " + Id(kind) + ".");
    Framework::Android::ToastMessage::ShowToast(ToastText(Title(kind)));
}

void AchievementTracker::OnCatch(Goal&) {
    const long long before = delivered();
    if (before == std::numeric_limits<long long>::max() && !warnedFull_) {
        engine::Log::Warning("[AchievementTracker] " + std::string(kDeliveredKey) + " stays at " +
                             std::to_string(before) + ", the largest count.");
        warnedFull_ = true;
    }
    // Adding 1 to the largest value would be signed overflow, which is undefined, so the count
    // stays there.
    const long long total = before == std::numeric_limits<long long>::max() ? before : before + 1;
    deliveredHere_ = total;
    StoredNumber::Write(kDeliveredKey, total);
    Unlock(Kind::FirstDelivery);
    // Delivery 50 goes to Unlock, which reports 100 percent itself; delivery 12 reports 100 * 12 /
    // 50 = 24 percent.
    if (total >= kParcelsGoal) {
        Unlock(Kind::FiftyParcels);
    } else if (SocialManager* social = Social()) {
        // The way to fifty shows on the achievements screen as it fills.
        const std::string& id = Id(Kind::FiftyParcels);
        if (!id.empty()) social->ReportProgress(id, 100.0 * static_cast<double>(total) / kParcelsGoal);
    }
}

void AchievementTracker::OnCleared() {
    GameController* game = GameController::Instance();
    Data::PlayerData* record = game ? game->playerData() : nullptr;
    if (!game || !record || game->state == GameController::State::Died) return;
    const int level = record->level;
    const int count = static_cast<int>(game->levels.size());

    if (SocialManager* social = Social()) social->ReportScore(LevelLeaderboardId(level), game->score);
    // Notes the next level, but none past the last: of 10 levels, clearing 4 notes 5 and clearing
    // 10 notes 10. The inner max keeps the result at 1 when the list is empty.
    LevelChoice::Reach(std::min(level + 1, std::max(count, 1)));

    // Looked at once, as the level ends; nothing of this runs per frame.
    const std::vector<Goal*> goals = engine::FindObjectsOfType<Goal>();
    // std::all_of is true for an empty list, so without the first test a level that has no
    // receivers would unlock this.
    if (!goals.empty() && std::all_of(goals.begin(), goals.end(), [](const Goal* g) { return g->reached(); }))
        Unlock(Kind::EveryReceiver);
    const std::vector<Pedestrian*> walkers = engine::FindObjectsOfType<Pedestrian>();
    // An empty list passes here, so a level without pedestrians counts as one where none was hit.
    if (std::none_of(walkers.begin(), walkers.end(),
                     [](const Pedestrian* p) { return p->state == Pedestrian::State::Dead; }))
        Unlock(Kind::NoPedestrianHit);

    long long cleared = StoredNumber::ReadWithin(kClearedKey, 0, StoredNumber::AllFlags(count), 0);
    // Level 1 is bit 0. A level outside 1 to 62 gets no flag, which keeps the shift valid and
    // clear of the sign bit.
    if (level >= 1 && level <= 62) cleared |= 1LL << (level - 1);
    StoredNumber::Write(kClearedKey, cleared);
    // The -1 marks a level count the flags cannot cover; neither branch below then runs.
    const long long all = count >= 1 && count <= 62 ? StoredNumber::AllFlags(count) : -1;
    // Masking with the existing levels keeps other flags out of the comparison and the count. With
    // three of four levels cleared, 100 * 3 / 4 = 75 percent is reported; the fourth unlocks.
    if (all > 0 && (cleared & all) == all) {
        Unlock(Kind::AllLevels);
    } else if (SocialManager* social = Social(); social && all > 0 && !Id(Kind::AllLevels).empty()) {
        // The way to every level shows on the achievements screen as it fills.
        const int done = std::popcount(static_cast<unsigned long long>(cleared & all));
        social->ReportProgress(Id(Kind::AllLevels), 100.0 * done / count);
    }
}

PARCEL_REGISTER_TYPE(AchievementTracker)
