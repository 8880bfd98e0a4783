/*
 * Turns analytics calls into JSON lines in local files and hands out the client that takes them.
 * AnalyticsClients finds the client in the current world's slot, or makes it there. A file client
 * builds an ordered JSON object from the arguments and passes it to JsonLinesFile::Append, which
 * stamps and writes it. Append and Fail share openPath_ and failed_, which decide whether a line
 * is written, dropped or sent to a newly opened file. The file clients need no call order, since
 * the first append opens the file, whichever call causes it.
 */
#include "engine/analytics/AnalyticsClient.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/analytics/GameAnalyticsSender.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

namespace {

// Fallback for the ToString overloads: a value cast in from outside an enumeration, say 7, leaves
// the switch unmatched and comes out as "7".
std::string NumberText(int value) { return std::to_string(value); }

std::string UtcTimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder keeps only the part below a second: 1700000000123 ms gives 123, printed after
    // the seconds.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills the caller's struct, where gmtime would use a buffer shared by the whole
    // process.
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// The value keeps its own JSON type: the integer 3 is written as 3, the string "3" with its
// quotes.
OrderedJson ToJson(const VelaValue& value) {
    return std::visit([](const auto& v) { return OrderedJson(v); }, value);
}

// An ordered object keeps insertion order, so "call" stays the first key of the line.
OrderedJson Call(const char* name) {
    OrderedJson line = OrderedJson::object();
    line["call"] = name;
    return line;
}

}  // namespace

std::string ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    return NumberText(static_cast<int>(status));
}

std::string ToString(GAAdAction action) {
    switch (action) {
        case GAAdAction::Show: return "show";
        case GAAdAction::FailedShow: return "failed_show";
        case GAAdAction::RewardReceived: return "reward_received";
    }
    return NumberText(static_cast<int>(action));
}

std::string ToString(GAAdType type) {
    switch (type) {
        case GAAdType::RewardedVideo: return "rewarded_video";
        case GAAdType::Interstitial: return "interstitial";
        case GAAdType::Banner: return "banner";
    }
    return NumberText(static_cast<int>(type));
}

std::string ToString(GAResourceFlowType flowType) {
    switch (flowType) {
        case GAResourceFlowType::Source: return "Source";
        case GAResourceFlowType::Sink: return "Sink";
    }
    return NumberText(static_cast<int>(flowType));
}

// ---- JsonLinesFile ----------------------------------------------------------

JsonLinesFile::JsonLinesFile(std::string logSource, std::string relativePath)
    : logSource_(std::move(logSource)), relativePath_(std::move(relativePath)) {}

std::string JsonLinesFile::path() const {
    return (std::filesystem::path(Application::persistentDataPath()) / relativePath_).string();
}

// Sets failed_ before anything else, so later appends to this path are dropped even if logging
// throws. Building the message can itself throw, and an exception leaving a noexcept function
// would end the program.
void JsonLinesFile::Fail(const std::string& reason) noexcept {
    failed_ = true;
    out_.close();
    try {
        Log::Error("[" + logSource_ + "] Cannot write " + openPath_ + ": " + reason +
                   "; analytics calls are not recorded.");
    } catch (...) {
    }
}

void JsonLinesFile::Append(OrderedJson line) noexcept {
    try {
        const std::string full = path();
        // Also true at the first append, when openPath_ is still empty.
        if (full != openPath_) {
            // A new data directory: start over there, with a fresh chance to report.
            out_.close();
            // Closing a stream that has no open file sets its fail bit; this clears that and any
            // bits left by an earlier failed write.
            out_.clear();
            // Recorded before the open is tried: Fail names this path, and the next append sees it
            // unchanged and does not try again.
            openPath_ = full;
            failed_ = false;
            std::error_code error;
            // The error_code overload reports failure without throwing. The open below is still
            // tried and decides; this error only explains its failure.
            std::filesystem::create_directories(std::filesystem::path(full).parent_path(), error);
            // Reset so that a code left by some earlier call is not reported as the reason.
            errno = 0;
            // Append mode keeps the lines of earlier runs.
            out_.open(full, std::ios::out | std::ios::app);
            if (!out_.is_open()) {
                const int code = errno;
                // The directory error comes first as the likelier cause, then errno, then a fixed
                // text when neither is set.
                Fail(error ? error.message() : code ? std::strerror(code) : "the file cannot be opened");
                return;
            }
        }
        // Dropped silently, as Fail has already logged the one error for this path.
        if (failed_) return;

        // Both keys are set here, at writing, so they follow the call's own values in the line.
        line["frame"] = Time::frameCount();
        line["time"] = UtcTimeStamp();
        // Texts from the game may hold invalid UTF-8; a recorded line must not throw for it.
        out_ << line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) << '\n';
        // Flushing per line hands it to the system at once, and brings a buffered write error to
        // light before the check below.
        out_.flush();
        if (!out_) Fail("the write did not go through");
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown failure");
    }
}

// ---- FileGameAnalyticsClient ------------------------------------------------

FileGameAnalyticsClient::FileGameAnalyticsClient() : file_("FileGameAnalyticsClient", kRelativePath) {}

void FileGameAnalyticsClient::Initialize() { file_.Append(Call("initialize")); }

void FileGameAnalyticsClient::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                  std::optional<int> score) {
    OrderedJson line = Call("progression");
    line["status"] = ToString(status);
    line["progression01"] = progression01;
    // Without a score the key is left out, not written as null; a score of 0 is still written.
    if (score) line["score"] = *score;
    file_.Append(std::move(line));
}

void FileGameAnalyticsClient::AddDesignEvent(const std::string& eventName) {
    OrderedJson line = Call("design");
    line["event_id"] = eventName;
    file_.Append(std::move(line));
}

void FileGameAnalyticsClient::AddResourceEvent(GAResourceFlowType flowType, const std::string& currency,
                                               float amount, const std::string& itemType,
                                               const std::string& itemId) {
    OrderedJson line = Call("resource");
    line["flow_type"] = ToString(flowType);
    line["currency"] = currency;
    // Widening shows the float's exact value: 0.5f is written as 0.5, but 0.1f as
    // 0.10000000149011612.
    line["amount"] = static_cast<double>(amount);
    line["item_type"] = itemType;
    line["item_id"] = itemId;
    file_.Append(std::move(line));
}

void FileGameAnalyticsClient::AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                                         const std::string& adPlacement) {
    OrderedJson line = Call("ad");
    line["ad_action"] = ToString(adAction);
    line["ad_type"] = ToString(adType);
    line["ad_sdk_name"] = adSdkName;
    line["ad_placement"] = adPlacement;
    file_.Append(std::move(line));
}

// ---- FileVelaClient -----------------------------------------------------------

FileVelaClient::FileVelaClient() : file_("FileVelaClient", kRelativePath) {}

void FileVelaClient::Initialize() { file_.Append(Call("initialize")); }

// Shared body of the three level calls, which differ only in the name passed as call. Unlike a
// progression score, the score here is always written.
void FileVelaClient::Level(const char* call, const VelaValue& level, const VelaValue& score) {
    OrderedJson line = Call(call);
    line["level"] = ToJson(level);
    line["score"] = ToJson(score);
    file_.Append(std::move(line));
}

void FileVelaClient::LevelStarted(const VelaValue& level, const VelaValue& score) {
    Level("level_started", level, score);
}
void FileVelaClient::LevelFailed(const VelaValue& level, const VelaValue& score) { Level("level_failed", level, score); }
void FileVelaClient::LevelComplete(const VelaValue& level, const VelaValue& score) {
    Level("level_complete", level, score);
}

// ---- AnalyticsClients -----------------------------------------------------------

namespace {
// The world's clients: the world's end ends their sessions (a network client
// sends what it can within its bound), and a new world makes them anew.
struct Clients final : WorldExtension {
    // Null until first use, and again after a null is installed.
    std::unique_ptr<IGameAnalyticsClient> gameAnalytics;
    std::unique_ptr<IVelaClient> vela;
};
// Returns the slot itself, so callers can fill or replace it. It is looked up at each call rather
// than kept in a static, which would outlast the world that owns it.
std::unique_ptr<IGameAnalyticsClient>& CurrentGameAnalytics() { return World::Get().Extension<Clients>().gameAnalytics; }
std::unique_ptr<IVelaClient>& CurrentVela() { return World::Get().Extension<Clients>().vela; }
}  // namespace

IGameAnalyticsClient& AnalyticsClients::GameAnalytics() {
    // Must stay a reference: a client made below has to land in the world's slot. Initialize is
    // not called here; that is left to the caller.
    auto& client = CurrentGameAnalytics();
    if (!client) client = CreateGameAnalyticsClient();
    return *client;
}

IVelaClient& AnalyticsClients::Vela() {
    auto& client = CurrentVela();
    if (!client) client = std::make_unique<FileVelaClient>();
    return *client;
}

// Takes ownership and destroys the client held before, so a reference obtained earlier from
// GameAnalytics() must not be used afterwards.
void AnalyticsClients::SetGameAnalytics(std::unique_ptr<IGameAnalyticsClient> client) {
    CurrentGameAnalytics() = std::move(client);
}
// Replaces the client in the same way; after a null, the next Vela() makes a new FileVelaClient.
void AnalyticsClients::SetVela(std::unique_ptr<IVelaClient> client) { CurrentVela() = std::move(client); }

}  // namespace engine
