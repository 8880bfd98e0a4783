#pragma once
// Shared by the social suite: a service that records its calls and answers
// as told, the main scene's manager as the scene file authors it, and a
// clean social service and URL handler around each test.

#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "Framework/Managers/Social/SocialManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/platform/SocialService.h"

using Framework::Managers::Social::SocialManager;

// The object the main scene holds, exactly as it is authored there.
inline constexpr const char* kMainSceneSocialManager = R"({
  "name": "SocialManager",
  "components": [
    {
      "type": "SocialManager",
      "fields": {
        "playstoreLink": "market://details?id=dev.parceldrive.game",
        "leaderboardDatas": [{"asset": "Social/Leaderboard"}],
        "achievementDatas": [{"asset": "Social/Achievement"}]
      }
    }
  ]
})";

class RecordingSocialService : public engine::ISocialService {
public:
    bool authenticationSucceeds = true;
    bool reportsSucceed = true;
    std::vector<std::string> calls;

    const engine::SocialLocalUser& localUser() const override { return user; }
    void Authenticate(Completion done) override {
        calls.push_back("Authenticate");
        user = authenticationSucceeds ? engine::SocialLocalUser{true, "user-7", "Robin"} : engine::SocialLocalUser{};
        if (done) done(authenticationSucceeds);
    }
    void ReportScore(std::int64_t score, const std::string& leaderboardId, Completion done) override {
        calls.push_back("ReportScore " + std::to_string(score) + " " + leaderboardId);
        if (done) done(reportsSucceed);
    }
    void ReportProgress(const std::string& achievementId, double progress, Completion done) override {
        calls.push_back("ReportProgress " + achievementId + " " + std::to_string(progress));
        if (done) done(reportsSucceed);
    }
    void ShowAchievementsUI() override { calls.push_back("ShowAchievementsUI"); }

    engine::SocialLocalUser user;
};

class SocialFixture : public EngineFixture {
protected:
    RecordingSocialService& InstallRecordingService() {
        auto service = std::make_unique<RecordingSocialService>();
        RecordingSocialService& ref = *service;
        engine::Social::SetService(std::move(service));
        return ref;
    }

    // The main scene's manager, built from its authored object.
    static SocialManager* CreateMainSceneManager() {
        engine::reflect::Json objects = engine::reflect::Json::array();
        objects.push_back(engine::reflect::Json::parse(kMainSceneSocialManager));
        engine::World::Get().Adopt(engine::Assets::BuildScene("social-test", {{"objects", objects}}),
                                   engine::World::Get().activeSceneHandle());
        return engine::FindObjectOfType<SocialManager>();
    }
};
