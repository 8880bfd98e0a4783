#pragma once
// Clients of the two analytics services the framework reports to: the
// GameAnalytics collection service and the publisher's SDK ("Vela"). The game
// talks to the abstract clients only; a client that sends over the network
// can take the place of the local ones later without touching the game.
//
// The local clients send nothing: each records every call it receives as one
// JSON object a line under the application's data directory
// (analytics/gameanalytics.jsonl, analytics/vela.jsonl), with the call's
// values, the frame count and a UTC time stamp, so that a user can see what
// would have been sent. A client never throws: a file it cannot open or write
// is one error line in the engine log, after which the client drops its calls
// until the data directory changes.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

// The GameAnalytics vocabulary, as far as the framework uses it.
enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAAdAction { Show, FailedShow, RewardReceived };
enum class GAAdType { RewardedVideo, Interstitial, Banner };
enum class GAResourceFlowType { Source, Sink };

// The service's own spellings: "Start", "Complete", "Fail"; "show",
// "failed_show", "reward_received"; "rewarded_video", "interstitial",
// "banner"; "Source", "Sink". A value outside the enumeration gives its number.
std::string ToString(GAProgressionStatus status);
std::string ToString(GAAdAction action);
std::string ToString(GAAdType type);
std::string ToString(GAResourceFlowType flowType);

class IGameAnalyticsClient {
public:
    virtual ~IGameAnalyticsClient() = default;
    virtual void Initialize() = 0;
    // score: absent when the event carries none.
    virtual void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                     std::optional<int> score) = 0;
    virtual void AddDesignEvent(const std::string& eventName) = 0;
    virtual void AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                            const std::string& adPlacement) = 0;
};

// The publisher's SDK takes its event values untyped.
using VelaValue = std::variant<std::int64_t, double, std::string>;

class IVelaClient {
public:
    virtual ~IVelaClient() = default;
    virtual void Initialize() = 0;
    virtual void LevelStarted(const VelaValue& level, const VelaValue& score) = 0;
    virtual void LevelFailed(const VelaValue& level, const VelaValue& score) = 0;
    virtual void LevelComplete(const VelaValue& level, const VelaValue& score) = 0;
};

// Appends JSON lines to a file under the data directory. The path is
// resolved at every append, so a data directory set after the first use (or
// between tests) is followed. Never throws.
class JsonLinesFile {
public:
    // logSource names the writer in its error line, e.g. "FileVelaClient".
    JsonLinesFile(std::string logSource, std::string relativePath);
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // Adds "frame" (the engine frame count) and "time" (UTC, ISO 8601 with
    // milliseconds) to line and writes it.
    void Append(nlohmann::ordered_json line) noexcept;
    // The full path of the file for the current data directory.
    std::string path() const;

private:
    void Fail(const std::string& reason) noexcept;

    std::string logSource_;
    std::string relativePath_;
    std::string openPath_;  // the file open now (or that failed)
    std::ofstream out_;
    bool failed_ = false;
};

class FileGameAnalyticsClient : public IGameAnalyticsClient {
public:
    static constexpr const char* kRelativePath = "analytics/gameanalytics.jsonl";
    FileGameAnalyticsClient();

    void Initialize() override;
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                             std::optional<int> score) override;
    void AddDesignEvent(const std::string& eventName) override;
    void AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;
    void AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

    const JsonLinesFile& file() const { return file_; }

private:
    JsonLinesFile file_;
};

class FileVelaClient : public IVelaClient {
public:
    static constexpr const char* kRelativePath = "analytics/vela.jsonl";
    FileVelaClient();

    void Initialize() override;
    void LevelStarted(const VelaValue& level, const VelaValue& score) override;
    void LevelFailed(const VelaValue& level, const VelaValue& score) override;
    void LevelComplete(const VelaValue& level, const VelaValue& score) override;

    const JsonLinesFile& file() const { return file_; }

private:
    void Level(const char* call, const VelaValue& level, const VelaValue& score);
    JsonLinesFile file_;
};

// The clients in use, made at first use: for GameAnalytics the network client
// when its settings are present (CreateGameAnalyticsClient), else the local
// file client; for the publisher's SDK the local file client. They are the
// world's: its end ends their sessions.
class AnalyticsClients {
public:
    AnalyticsClients() = delete;

    static IGameAnalyticsClient& GameAnalytics();
    static IVelaClient& Vela();
    // Installs a client; null returns to the default at the next use.
    static void SetGameAnalytics(std::unique_ptr<IGameAnalyticsClient> client);
    static void SetVela(std::unique_ptr<IVelaClient> client);
};

}  // namespace engine
