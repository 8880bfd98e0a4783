/*
 * Turns analytics calls into plain text lines that a test can compare as one list. The fixture
 * owns the list, and the two clients it installs only hold a reference to it, so calls made
 * through the engine's client registry end up in the test's own member. Installing comes before
 * any manager is created, because a line is recorded only once its client is in place. Scenes are
 * then loaded into the active scene, and the test compares the text.
 */
#pragma once
// Shared by the analytics suite: recording clients behind the service
// interfaces, writing every call they receive into one journal (so that the
// order across services shows), and scenes built from JSON as a scene file
// would author them.

#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "engine/assets/Assets.h"
#include "engine/analytics/AnalyticsClient.h"

using Journal = std::vector<std::string>;

// Keeps the held type visible in the text: the integer 3 gives "3", the double 3.0 gives
// "double:3.000000" and the string "3" gives "text:3". A test therefore fails when a number
// arrives with the wrong type, even if its value is right.
inline std::string ValueText(const engine::VelaValue& value) {
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value)) return "double:" + std::to_string(*d);
    return "text:" + std::get<std::string>(value);
}

class RecordingGameAnalyticsClient : public engine::IGameAnalyticsClient {
public:
    explicit RecordingGameAnalyticsClient(Journal& journal) : journal_(journal) {}
    void Initialize() override { journal_.push_back("ga initialize"); }
    void AddProgressionEvent(engine::GAProgressionStatus status, const std::string& progression01,
                             std::optional<int> score) override {
        // The score is optional, and an absent one adds neither a number nor a trailing space, so
        // "no score" and "score 0" read differently.
        journal_.push_back("ga progression " + ToString(status) + " " + progression01 +
                           (score ? " " + std::to_string(*score) : ""));
    }
    void AddDesignEvent(const std::string& eventName) override { journal_.push_back("ga design " + eventName); }
    void AddResourceEvent(engine::GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override {
        // std::to_string prints a floating-point amount with six decimals, so 50 is expected as
        // "50.000000".
        journal_.push_back("ga resource " + ToString(flowType) + " " + currency + " " + std::to_string(amount) + " " +
                           itemType + " " + itemId);
    }
    void AddAdEvent(engine::GAAdAction adAction, engine::GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override {
        journal_.push_back("ga ad " + ToString(adAction) + " " + ToString(adType) + " " + adSdkName + " " +
                           adPlacement);
    }

private:
    Journal& journal_;
};

class RecordingVelaClient : public engine::IVelaClient {
public:
    explicit RecordingVelaClient(Journal& journal) : journal_(journal) {}
    void Initialize() override { journal_.push_back("vela initialize"); }
    void LevelStarted(const engine::VelaValue& level, const engine::VelaValue& score) override {
        Level("level_started", level, score);
    }
    void LevelFailed(const engine::VelaValue& level, const engine::VelaValue& score) override {
        Level("level_failed", level, score);
    }
    void LevelComplete(const engine::VelaValue& level, const engine::VelaValue& score) override {
        Level("level_complete", level, score);
    }

private:
    void Level(const std::string& call, const engine::VelaValue& level, const engine::VelaValue& score) {
        journal_.push_back("vela " + call + " " + ValueText(level) + " " + ValueText(score));
    }
    Journal& journal_;
};

class AnalyticsFixture : public EngineFixture {
protected:
    // The registry takes ownership of both clients, but they write into this fixture's journal,
    // which must outlive every call made through them.
    void InstallRecordingClients() {
        engine::AnalyticsClients::SetGameAnalytics(std::make_unique<RecordingGameAnalyticsClient>(journal));
        engine::AnalyticsClients::SetVela(std::make_unique<RecordingVelaClient>(journal));
    }

    // Builds the objects of a scene file's "objects" list into the active scene.
    static void LoadScene(const engine::reflect::Json& objects) {
        engine::World::Get().Adopt(engine::Assets::BuildScene("analytics-test", {{"objects", objects}}),
                                   engine::World::Get().activeSceneHandle());
    }

    Journal journal;
};
