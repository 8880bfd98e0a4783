#pragma once
// What every GameAnalytics sender shares, whatever carries its requests (a
// sending thread with libcurl on the desktop, the browser's fetch in a page):
// the texts the service takes, the bounds on stored counts, the settings,
// the batch body and what the answers mean. Each sender gzips and signs the
// body with what its platform offers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/GameAnalyticsQueue.h"

namespace engine {

struct GameAnalyticsSettings {
    std::string gameKey;
    std::string secretKey;
    std::string url;  // base URL of the collector, e.g. https://host or http://127.0.0.1:8080
};

// Whether url may carry the events: https to any host, http only to a
// loopback host (127.0.0.0/8, ::1, localhost). reason says why not. The
// reason names the scheme and host only.
bool IsAcceptedCollectorUrl(const std::string& url, std::string& reason);

// The settings from the environment and <dataDir>/analytics.json.
// nullopt when no key is set anywhere (nothing is logged then) and when the
// settings are incomplete or refused (one error line is logged).
std::optional<GameAnalyticsSettings> LoadGameAnalyticsSettings(const std::string& dataDir);

}  // namespace engine

namespace engine::ga {

// What the settings check of a collector URL looks at.
struct CollectorUrlParts {
    std::string scheme, host;  // scheme in lowercase
    bool hasQuery = false;      // a query or a fragment
};
// Reads an absolute URL; nullopt when it is none. Each platform reads URLs
// with its own library.
std::optional<CollectorUrlParts> ParseCollectorUrl(const std::string& url);

// "; analytics are written to the local file instead.", after a refusal.
inline constexpr const char* kFallback = "; analytics are written to the local file instead.";

inline constexpr const char* kSdkVersion = "rest api v2";

// The queue writes its journal back by itself never; its sender does, after
// about a megabyte of journal.
inline constexpr int kCommitsPerCheckpoint = 256;

std::string Lower(std::string text);

std::int64_t NowUnix();
// A random (version 4) UUID in lowercase, from the system's generator.
std::string NewUuidV4();

// The service's platform name and "<platform> <version>".
std::string PlatformName();
std::string OsVersion();

// Counts kept in the queue file (the session number, a progression's
// attempts) are whole numbers from 0 to this. A damaged or edited file may
// hold anything there; counting on from such a value must never overflow.
inline constexpr std::int64_t kMaxStoredCount = 1'000'000'000;

// The stored count under key: a text that is not a count counts as 0, one
// above the bound as the bound, each with one warning line.
std::int64_t ReadStoredCount(const std::optional<std::string>& stored, const std::string& key);

// A design event's id as the service takes it: one to five ":"-separated
// parts of 1 to 64 characters. Empty parts are left out, the parts beyond the
// fifth are joined into it with "_", long parts are cut. Empty when no part
// is left.
std::string NormalisedDesignId(const std::string& id);

// An ad event's text field as the service takes it: 1 to 64 characters,
// "unknown" when the game gave none. Warns once when it had to change it.
std::string NormalisedAdField(const std::string& text, const char* field);

// Whether a stored row holds an event body this client wrote: a JSON object.
// A damaged row never reaches the collector, where it would spoil the whole batch.
bool IsReadableBody(const std::string& body);

// The service checks the SDK name's spelling: lowercase.
std::string WireAdSdkName(const std::string& name);

// Sinks travel as negative amounts.
double WireResourceAmount(GAResourceFlowType flowType, float amount);

// 127.0.0.0/8, ::1 and localhost.
bool IsLoopbackHost(const std::string& host);

// Letters, digits, - and _: the key is part of the request's path.
bool IsValidGameKey(const std::string& key);

// The JSON array of a batch: each stored body with its client_ts, corrected
// by clockOffset seconds (the server's clock minus ours).
std::string BatchBody(const std::vector<GameAnalyticsQueue::Event>& events, std::int64_t clockOffset);

// The body of the init call.
std::string InitBody();

// What an init answer means. failure describes a Failed answer (status 0:
// no answer, with the transport's failure text).
struct InitAnswer {
    enum class Kind { Accepted, Unauthorized, Failed };
    Kind kind = Kind::Failed;
    std::string failure;
    std::int64_t clockOffset = 0;  // the server's clock minus ours, within a day either way
    bool enabled = true;           // false: the collector turned sending off for this session
};
InitAnswer ReadInitAnswer(long status, const std::string& answer, const std::string& failure);

// The server's clock correction is applied to client_ts only up to this many
// seconds either way; a larger offset is clamped to it. One day covers clocks
// set to the wrong time zone and drift; beyond that the local clock (or the
// answer) is not trusted.
inline constexpr std::int64_t kMaxClockCorrectionSeconds = 24 * 60 * 60;

// What the collector's status for a batch means:
//   2xx accepted, 401 the keys are wrong, 413 too large (split it),
//   other 4xx refused (drop it), 5xx and no answer (status 0) retry later.
enum class BatchAnswer { Accepted, Unauthorized, TooLarge, Refused, Retry };
BatchAnswer ClassifyBatchAnswer(long status);

// The log lines of these answers (after the client's prefix).
inline constexpr const char* kUnauthorizedLine =
    "The collector refused the keys (HTTP 401); nothing is sent until the settings change. Events stay queued.";
inline constexpr const char* kDisabledLine = "The collector turned sending off for this session; events stay queued.";
std::string RefusedBatchLine(std::size_t events, long status);

}  // namespace engine::ga
