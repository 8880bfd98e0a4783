#pragma once
// The platform's social services: the local user and its authentication,
// leaderboards, achievements and the achievements screen. The game talks to
// the abstract service only; a store's own service can take the place of the
// local one without touching the game.
//
// Completion callbacks may run inside the call (the local service delivers
// them at once) or later on the main thread; a caller must not rely on
// either.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SocialLocalUser {
    bool authenticated = false;
    std::string id;
    std::string userName;
};

// An achievement as its screen shows it, in the player's language.
struct AchievementDescription {
    std::string id;
    std::string title;
    std::string howTo;           // how to get it
    int goal = 0;                // above 1: its progress counts up to goal
    std::string progressFormat;  // with a goal: "<done> / <goal> parcels"
};

// The words and look of an achievements screen, in the player's language.
struct AchievementsScreenLook {
    std::string title = "Achievements";
    std::string close = "Close";
    std::string unlocked = "Unlocked";
    std::string locked = "Locked";
    std::string empty = "No achievements yet.";
    std::string font;  // a font asset's name under Fonts/; "" for the default
    bool rightToLeft = false;
};

class ISocialService {
public:
    using Completion = std::function<void(bool success)>;

    virtual ~ISocialService() = default;

    virtual const SocialLocalUser& localUser() const = 0;
    // Authenticates the local user, then runs done (which may be empty).
    virtual void Authenticate(Completion done) = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, Completion done) = 0;
    // progress: percent, 100 completes the achievement.
    virtual void ReportProgress(const std::string& achievementId, double progress, Completion done) = 0;
    virtual void ShowAchievementsUI() = 0;
    // What a store's own screen takes from the store's console: every
    // achievement with its texts, and the screen's words. A service whose
    // screen is the platform's own may ignore it.
    virtual void DescribeAchievements(std::vector<AchievementDescription> achievements, AchievementsScreenLook look) {
        (void)achievements;
        (void)look;
    }
};

class Social {
public:
    Social() = delete;

    // The service in use; the local service is made at first use.
    static ISocialService& Service();
    // Installs a service; null returns to the default at the next use.
    static void SetService(std::unique_ptr<ISocialService> service);
};

}  // namespace engine
