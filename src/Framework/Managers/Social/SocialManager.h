#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Framework/Managers/Social/AchievementData.h"
#include "Framework/Managers/Social/LeaderboardData.h"
#include "engine/core/Application.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/SocialService.h"

namespace Framework::Managers::Social {

// The framework's entry to the platform's social service (the local user,
// leaderboards, achievements and their screen) and to the game's outbound
// links. Screens bind their buttons to these operations; the manager keeps
// no state of its own: authentication belongs to the service. Links open in
// the platform's URL handler, which opens only web and store URLs.
class SocialManager : public engine::Component {
    PARCEL_TYPE(SocialManager, ::engine::Component)
public:
    // The one achievement this game completes.
    static constexpr const char* kAchievementId = "CgkIu3NbwP7xGhTkZw";

    std::string appstoreId;
    std::string appFlyerKey;
    std::string flurryiOSKey;
    std::string flurryAndroidKey;
    std::string facebookLink;
    std::string weiboLink;
    std::string instagramLink;
    std::string appstoreLink;
    std::string playstoreLink;
    std::vector<engine::Ref<LeaderboardData>> leaderboardDatas;
    std::vector<engine::Ref<AchievementData>> achievementDatas;

    static void Describe(engine::reflect::Fields<SocialManager>& f);

    // The cached manager, or else the first live one in the loaded scenes.
    static SocialManager* Instance();

    // Logs the user in where the platform expects it at start-up (iOS).
    void Initialize();
    // Initialize as it runs on the given platform.
    void InitializeOn(engine::RuntimePlatform platform);

    // Authenticates the local user, then runs one of the callbacks (either may be empty).
    void Login(engine::Action succeed, engine::Action failed);
    void Logout();
    bool IsAuthenticated() const;

    void OpenStore();
    const std::string& StoreLink() const { return playstoreLink; }
    // Opens the store page; true whether or not there is one to open.
    bool RequestReview();
    void OpenFaceBook();
    void OpenWeibo();
    void OpenInstaGram();

    void ShowLeaderboard();
    void ShowLeaderboard(const std::string& id);
    void ReportScore(int score);
    void ReportScore(const std::string& id, int score);
    void ShowAchievements();
    // Gives the service the achievements' texts and the screen's words for
    // its achievements screen (a store's own screen has them already).
    void DescribeAchievements(std::vector<engine::AchievementDescription> achievements,
                              engine::AchievementsScreenLook look);
    void UnlockAchievements();
    // Reports progress (percent; 100 completes it) for one achievement.
    void ReportProgress(const std::string& id, double percent);
    // The best score the service keeps for a leaderboard on this device;
    // none when nothing was reported there or the service keeps no copy.
    std::optional<std::int64_t> BestScore(const std::string& id) const;
    // Whether the service on this device holds the achievement as complete;
    // false when it does not or keeps no copy.
    bool AchievementCompleted(const std::string& id) const;

protected:
    void OnStart() override;

private:
    // The first leaderboard's data, or null when there is none.
    const LeaderboardData* FirstLeaderboard() const;

    static inline engine::Ref<SocialManager> instance;
};

}  // namespace Framework::Managers::Social
