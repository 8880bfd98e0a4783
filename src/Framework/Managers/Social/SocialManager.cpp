/*
 * Passes logins, scores and achievements on to the engine's social service, and hands the link
 * fields to Application::OpenURL. At start, control runs from OnStart through Initialize and
 * InitializeOn to Login, which asks for authentication only on iPhone. The service is fetched
 * through Service() for each operation and the login state is read from it, so there is no second
 * copy here to keep in step. Score and progress reports need an authenticated user and otherwise
 * log an error and return; their results arrive later through callbacks given to the service.
 */
#include "Framework/Managers/Social/SocialManager.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SocialLocal.h"
#include "engine/platform/SocialService.h"

namespace Framework::Managers::Social {

using engine::Log;

namespace {

engine::ISocialService& Service() { return engine::Social::Service(); }

}  // namespace

void SocialManager::Describe(engine::reflect::Fields<SocialManager>& f) {
    f("appstoreId", &SocialManager::appstoreId)("appFlyerKey", &SocialManager::appFlyerKey)(
        "flurryiOSKey", &SocialManager::flurryiOSKey)("flurryAndroidKey", &SocialManager::flurryAndroidKey)(
        "facebookLink", &SocialManager::facebookLink)("weiboLink", &SocialManager::weiboLink)(
        "instagramLink", &SocialManager::instagramLink)("appstoreLink", &SocialManager::appstoreLink)(
        "playstoreLink", &SocialManager::playstoreLink)("leaderboardDatas", &SocialManager::leaderboardDatas)(
        "achievementDatas", &SocialManager::achievementDatas);
}

SocialManager* SocialManager::Instance() {
    // The scene search runs only while the cached reference is empty, which includes the time
    // after a cached manager has been destroyed. The result is null when no manager is found, so
    // callers have to check it.
    if (!instance) instance = engine::FindObjectOfType<SocialManager>();
    return instance.get();
}

void SocialManager::OnStart() { Initialize(); }

void SocialManager::Initialize() { InitializeOn(engine::Application::platform()); }

void SocialManager::InitializeOn(engine::RuntimePlatform platform) {
    // Both callbacks are empty because nothing waits for this login; its outcome shows only in the
    // log and in IsAuthenticated.
    if (platform == engine::RuntimePlatform::IPhonePlayer) Login({}, {});
}

void SocialManager::Login(engine::Action succeed, engine::Action failed) {
    Log::Info("[SocialManager] Try to authenticate.");
    // The completion touches nothing of the manager: a service may deliver it after the manager is gone.
    Service().Authenticate([succeed, failed](bool success) {
        if (success) {
            // The user is read inside the completion, after success is known, and not when the
            // request is made.
            const engine::SocialLocalUser& user = Service().localUser();
            Log::Info("[SocialManager] Authentication succeed.");
            Log::Info("[SocialManager] user id : " + user.id);
            Log::Info("[SocialManager] username : " + user.userName);
            if (succeed) succeed();
        } else {
            Log::Error("[SocialManager] Authentication failed.");
            if (failed) failed();
        }
    });
}

void SocialManager::Logout() {}

bool SocialManager::IsAuthenticated() const { return Service().localUser().authenticated; }

void SocialManager::OpenStore() { engine::Application::OpenURL(playstoreLink); }

bool SocialManager::RequestReview() {
    engine::Application::OpenURL(playstoreLink);
    return true;
}

void SocialManager::OpenFaceBook() { engine::Application::OpenURL(facebookLink); }
void SocialManager::OpenWeibo() { engine::Application::OpenURL(weiboLink); }
void SocialManager::OpenInstaGram() { engine::Application::OpenURL(instagramLink); }

const LeaderboardData* SocialManager::FirstLeaderboard() const {
    // Null comes back both for an empty list and for a first entry whose reference is empty. The
    // overloads without an id test the pointer, so in either case they do nothing.
    return leaderboardDatas.empty() ? nullptr : leaderboardDatas.front().get();
}

void SocialManager::ShowLeaderboard() {
    if (const LeaderboardData* data = FirstLeaderboard()) ShowLeaderboard(data->ID());
}

void SocialManager::ShowLeaderboard(const std::string&) {
    if (!IsAuthenticated()) {
        Log::Error("[SocialManager] Failed to show leaderboard. not authenticated.");
        return;
    }
}

void SocialManager::ReportScore(int score) {
    if (const LeaderboardData* data = FirstLeaderboard()) ReportScore(data->playstoreID, score);
}

void SocialManager::ReportScore(const std::string& id, int score) {
    if (!IsAuthenticated()) {
        Log::Error("[SocialManager] Failed to report score. not authenticated.");
        return;
    }
    Log::Info("[SocialManager] Report score " + std::to_string(score) + " to " + id + " ");
    // The completion captures nothing, so it does not depend on the manager or on the id still
    // existing when the result arrives.
    Service().ReportScore(static_cast<std::int64_t>(score), id, [](bool success) {
        if (success)
            Log::Info("[SocialManager] Report score succeed.");
        else
            Log::Error("[SocialManager] Report score failed.");
    });
}

void SocialManager::ShowAchievements() {
    if (!IsAuthenticated()) {
        Log::Error("[SocialManager] Failed to show achievements. not authenticated.");
        return;
    }
    Log::Info("[SocialManager] Show Achievements.");
    Service().ShowAchievementsUI();
}

void SocialManager::DescribeAchievements(std::vector<engine::AchievementDescription> achievements,
                                         engine::AchievementsScreenLook look) {
    // Both arguments were taken by value and are moved on, so large text lists are not copied
    // again here. There is no login check, so the texts can be handed over before the user is
    // authenticated.
    Service().DescribeAchievements(std::move(achievements), std::move(look));
}

void SocialManager::UnlockAchievements() {
    if (!IsAuthenticated()) {
        Log::Error("[SocialManager] Failed to unlock achievements. not authenticated.");
        return;
    }
    // Progress is a percentage, so 100.0 completes the achievement in one report, with no earlier
    // partial reports needed.
    Service().ReportProgress(kAchievementId, 100.0, [](bool success) {
        if (success)
            Log::Info("[SocialManager] Achievement unlocked.");
        else
            Log::Error("[SocialManager] Achievement unlock failed.");
    });
}

void SocialManager::ReportProgress(const std::string& id, double percent) {
    if (!IsAuthenticated()) {
        Log::Error("[SocialManager] Failed to report achievement progress. not authenticated.");
        return;
    }
    // The id is captured by copy: the parameter is a reference to the caller's string, which may
    // be gone when the service answers. Only a failure is logged.
    Service().ReportProgress(id, percent, [id](bool success) {
        if (!success) Log::Error("[SocialManager] Achievement progress for " + id + " failed.");
    });
}

std::optional<std::int64_t> SocialManager::BestScore(const std::string& id) const {
    // Only the local service keeps the scores where the game can read them.
    if (const auto* local = dynamic_cast<const engine::LocalSocialService*>(&Service())) return local->BestScore(id);
    return std::nullopt;
}

bool SocialManager::AchievementCompleted(const std::string& id) const {
    // The cast succeeds only when the running service is the local one; with any other service the
    // answer is false, whatever the player has achieved there. No login is required for this
    // query.
    const auto* local = dynamic_cast<const engine::LocalSocialService*>(&Service());
    if (!local) return false;
    // A linear search in which the first entry with this id decides. An id with no entry counts as
    // not completed.
    for (const engine::AchievementProgress& achievement : local->Achievements())
        if (achievement.id == id) return achievement.completed();
    return false;
}

PARCEL_REGISTER_TYPE(SocialManager)

}  // namespace Framework::Managers::Social
