#pragma once
// The social service of a desktop build: everything stays on this machine,
// in the player preferences store, so it survives restarts.
//
//   "Social.LocalUser.id"   the local user's id, made once at the first
//                           authentication (32 hex digits)
//   "Social.Leaderboards"   {"<leaderboard id>": best score, ...}
//   "Social.Achievements"   {"<achievement id>": progress in percent, ...}
//
// The player's name is the one kept under "Social.LocalUser.name", none when
// nothing is kept there (never the operating system's user). Authentication
// succeeds when the id can be read or kept; it lasts for the run, as a
// store's own service signs in again at each start. Reports and the
// achievements screen need an authenticated user. A leaderboard keeps the
// best score reported; an achievement keeps its highest progress, clamped
// to 0..100.
//
// A stored table that is not a JSON object is never written over: its text
// is first kept under "<key>.unreadable" (or ".unreadable.N" when taken),
// with an error line, and the table starts again empty. When that copy
// cannot be kept, the report fails.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/SocialService.h"

namespace engine {


struct AchievementProgress {
    std::string id;
    double percent = 0.0;
    bool completed() const { return percent >= 100.0; }
};

class LocalSocialService : public ISocialService {
public:
    static constexpr const char* kUserIdKey = "Social.LocalUser.id";
    static constexpr const char* kLeaderboardsKey = "Social.Leaderboards";
    static constexpr const char* kAchievementsKey = "Social.Achievements";
    static constexpr const char* kUserNameKey = "Social.LocalUser.name";

    const SocialLocalUser& localUser() const override { return user_; }
    void Authenticate(Completion done) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId, Completion done) override;
    void ReportProgress(const std::string& achievementId, double progress, Completion done) override;
    // Opens the achievements screen over the game (once; again while open
    // does nothing). It blocks the game's input until it is closed.
    void ShowAchievementsUI() override;
    // Kept for the achievements screen, which lists every achievement described.
    void DescribeAchievements(std::vector<AchievementDescription> achievements, AchievementsScreenLook look) override;

    // What the store holds now.
    std::optional<std::int64_t> BestScore(const std::string& leaderboardId) const;
    // Sorted by id.
    std::vector<AchievementProgress> Achievements() const;
    // The open screen's object, or null.
    GameObject* achievementsScreen() const { return screen_.get(); }

private:
    SocialLocalUser user_;
    std::vector<AchievementDescription> descriptions_;
    AchievementsScreenLook look_;
    Ref<GameObject> screen_;
};

}  // namespace engine
