#pragma once

#include <string>
#include <vector>

#include "Framework/GameText/GameTextSet.h"
#include "Framework/Managers/Social/AchievementData.h"
#include "Scripts/CatchListener.h"
#include "engine/core/Ref.h"

// Watches the runs and unlocks the game's achievements through the social
// manager, each once: a toast names it the moment it unlocks. It also
// reports each cleared level's score to that level's leaderboard and notes
// the levels reached for the home screen's level choice.
//
// What must outlive a session is kept in the store: the parcels delivered
// in all, the levels cleared at least once, and which achievements were
// already unlocked (so that a restart never shows a toast again).
class AchievementTracker : public CatchListener {
    PARCEL_TYPE(AchievementTracker, ::CatchListener)
public:
    // The order of achievements and titles.
    enum class Kind { FirstDelivery = 0, EveryReceiver = 1, NoPedestrianHit = 2, FiftyParcels = 3, AllLevels = 4 };
    static constexpr int kKindCount = 5;
    static constexpr int kParcelsGoal = 50;

    static constexpr const char* kDeliveredKey = "Progress.Delivered";
    static constexpr const char* kClearedKey = "Progress.LevelsCleared";      // bit n-1: level n cleared
    static constexpr const char* kUnlockedKey = "Progress.AchievementsUnlocked";  // bit k: Kind k

    std::vector<engine::Ref<Framework::Managers::Social::AchievementData>> achievements;  // by Kind
    std::vector<engine::Ref<Framework::GameText::GameTextSet>> titles;                      // by Kind
    std::vector<engine::Ref<Framework::GameText::GameTextSet>> howTo;                       // by Kind
    // The achievements screen's words: "<done> / <goal> parcels" and "... levels",
    // a line's "Unlocked" and "Locked", its title and close button.
    engine::Ref<Framework::GameText::GameTextSet> parcelsProgress;
    engine::Ref<Framework::GameText::GameTextSet> levelsProgress;
    engine::Ref<Framework::GameText::GameTextSet> unlockedText;
    engine::Ref<Framework::GameText::GameTextSet> lockedText;
    engine::Ref<Framework::GameText::GameTextSet> screenTitle;
    engine::Ref<Framework::GameText::GameTextSet> closeText;
    std::string screenFont;  // the font asset the screen writes in

    static void Describe(engine::reflect::Fields<AchievementTracker>& f);

    static AchievementTracker* Instance() { return instance_.get(); }

    // The leaderboard of one level: the first leaderboard's id and the level.
    static std::string LevelLeaderboardId(int level);
    // The best score kept for a level; -1 when there is none.
    static long long BestScore(int level);

    bool unlocked(Kind kind) const;
    // Parcels delivered in all; it stops at the largest count rather than wrap.
    long long delivered() const;
    // The title in the current language ("" without one).
    std::string Title(Kind kind) const;
    // What the toast of an unlocked achievement says.
    static std::string ToastText(const std::string& title) { return "\u2605 " + title; }
    // Gives the social service every achievement with its title, how to
    // get it and its goal, and the screen's words, in the current language.
    void DescribeAchievements() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnCatch(Goal& goal) override;
    void OnCleared();
    void Unlock(Kind kind);
    const std::string& Id(Kind kind) const;
    // The stored notes; a note that no play can make (a negative count, a
    // flag beyond those there are) is refused with an error line.
    long long StoredUnlocked() const;
    long long StoredDelivered() const;

    // What this session did, whether or not the store took it (a full disk):
    // an unlock toasts once and the count goes on.
    long long unlockedHere_ = 0;
    long long deliveredHere_ = 0;
    bool warnedFull_ = false;

    static inline engine::Ref<AchievementTracker> instance_;
};
