/*
 * Turns the game's analytics calls into JSON events and commits each to the on-disk queue, where a
 * sender finds them. Open must succeed first, because it loads the user id that goes into the
 * annotations. The Add methods call EnsureSession, so the first of them in a run also queues the
 * user event and fixes the annotations; they then build an object with their own fields and hand
 * it to Enqueue. Enqueue is the single way into the queue: it appends the annotations, stores
 * changed counters together with the event and wakes the sender through onQueued_.
 */
#include "engine/analytics/GameAnalyticsEvents.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/analytics/GameAnalyticsWire.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;
using namespace ga;

namespace {

constexpr const char* kLogPrefix = "[GameAnalytics] ";

// The ordered JSON keeps insertion order, so the category stays the first member. The object is
// also never empty, which Enqueue relies on when it adds a comma.
OrderedJson NewEvent(const char* category) {
    OrderedJson event = OrderedJson::object();
    event["category"] = category;
    return event;
}

}  // namespace

bool GameAnalyticsEvents::Open(const std::string& dataDir, const char* fallback) {
    std::string error;
    std::error_code ignored;
    // A failure here is not reported on its own: if the folder really is missing, opening the
    // queue below fails and that error is logged.
    std::filesystem::create_directories(dataDir, ignored);
    const std::string path = (std::filesystem::path(dataDir) / kQueueFile).string();
    if (!queue_.Open(path, error)) {
        Log::Error(std::string(kLogPrefix) + "Cannot open the event queue " + path + " (" + error + ")" + fallback);
        return false;
    }
    if (auto stored = queue_.GetMeta("user_id"); stored && !stored->empty()) {
        userId_ = *stored;
    } else {
        userId_ = NewUuidV4();
        if (!queue_.SetMeta({{"user_id", userId_}}, error)) {
            Log::Error(std::string(kLogPrefix) + "Cannot store the user id in " + path + " (" + error + ")" + fallback);
            return false;
        }
    }
    return true;
}

void GameAnalyticsEvents::EndSession() {
    // Without a session annotations_ is empty, and Enqueue would leave a trailing comma in the
    // JSON.
    if (!sessionStarted_) return;
    OrderedJson event = NewEvent("session_end");
    // Whole seconds from the steady clock, so a change of the system time during play does not
    // alter the length; 90.7 s is sent as 90.
    event["length"] =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - sessionStart_).count();
    Enqueue(std::move(event));
}

void GameAnalyticsEvents::Enqueue(OrderedJson event, const GameAnalyticsQueue::MetaValues& meta) {
    std::string error;
    // Texts from the game may hold invalid UTF-8; the event still goes, with replacements.
    std::string body = event.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    // The session's default annotations, serialised once, follow the event's own fields.
    body.pop_back();
    // The closing brace is gone, so {"category":"user"} now continues as {"category":"user","v":2
    // and so on, and gets its brace back below.
    body += ',';
    body += annotations_;
    body += '}';
    if (!queue_.Enqueue(body, NowUnix(), meta, error)) {
        Log::Error(std::string(kLogPrefix) + "An event could not be queued and is lost: " + error);
        return;
    }
    // Called after the commit, so a sender woken by it already finds the event in the file.
    if (onQueued_) onQueued_();
}

void GameAnalyticsEvents::EnsureSession() {
    if (sessionStarted_) return;
    sessionStarted_ = true;
    sessionStart_ = std::chrono::steady_clock::now();
    const std::int64_t previous = ReadStoredCount(queue_.GetMeta("session_num"), "session_num");
    sessionNum_ = std::min(previous + 1, kMaxStoredCount);
    sessionId_ = NewUuidV4();
    const OrderedJson annotations = {{"v", 2},
                                     {"user_id", userId_},
                                     {"sdk_version", kSdkVersion},
                                     {"os_version", OsVersion()},
                                     {"manufacturer", "unknown"},
                                     {"device", "unknown"},
                                     {"platform", PlatformName()},
                                     {"session_id", sessionId_},
                                     {"session_num", sessionNum_},
                                     {"build", Application::version()}};
    annotations_ = annotations.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    annotations_ = annotations_.substr(1, annotations_.size() - 2);  // without the braces
    // The annotations must be complete by now, as this event already carries them. The session
    // number is written in the same transaction, so a number is stored only if its user event is
    // queued.
    Enqueue(NewEvent("user"), {{"session_num", std::to_string(sessionNum_)}});
}

void GameAnalyticsEvents::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                                  std::optional<int> score) {
    EnsureSession();
    // Attempts count the starts of a progression until it is completed; they
    // are kept in the queue file, so they count across launches too.
    const std::string key = "attempts:" + progression01;
    auto found = attempts_.find(progression01);
    if (found == attempts_.end()) {
        found = attempts_.emplace(progression01, ReadStoredCount(queue_.GetMeta(key), key)).first;
    }
    std::int64_t& attempts = found->second;

    OrderedJson event = NewEvent("progression");
    event["event_id"] = ToString(status) + ":" + progression01;
    GameAnalyticsQueue::MetaValues meta;
    if (status == GAProgressionStatus::Start) {
        attempts = std::min(attempts + 1, kMaxStoredCount);
        meta.emplace_back(key, std::to_string(attempts));
    } else {
        // Start, fail, start, complete gives: count 1, attempt_num 1 sent, count 2, attempt_num 2
        // sent, then back to 0. The floor of 1 covers an end without a recorded start, where the
        // count is 0.
        event["attempt_num"] = std::max<std::int64_t>(attempts, 1);
        if (status == GAProgressionStatus::Complete) {
            attempts = 0;
            meta.emplace_back(key, "0");
        }
    }
    if (score) event["score"] = *score;
    Enqueue(std::move(event), meta);
}

void GameAnalyticsEvents::AddDesignEvent(const std::string& eventName) {
    EnsureSession();
    const std::string id = NormalisedDesignId(eventName);
    if (id.empty()) {
        Log::Warning(std::string(kLogPrefix) + "The design event \"" + eventName +
                     "\" has no part to send (one to five parts of 1 to 64 characters); it is not sent.");
        return;
    }
    if (id != eventName) {
        // Appended piece by piece: g++ 12 misreads one long chain of + here (-Warray-bounds).
        std::string line = kLogPrefix;
        line.append("The design event \"").append(eventName).append("\" is sent as \"").append(id);
        line.append("\" (one to five parts of 1 to 64 characters).");
        Log::Warning(line);
    }
    OrderedJson event = NewEvent("design");
    event["event_id"] = id;
    Enqueue(std::move(event));
}

void GameAnalyticsEvents::AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                               const std::string& itemType, const std::string& itemId) {
    EnsureSession();
    OrderedJson event = NewEvent("resource");
    event["event_id"] = ToString(flowType) + ":" + currency + ":" + itemType + ":" + itemId;
    event["amount"] = WireResourceAmount(flowType, amount);
    Enqueue(std::move(event));
}

void GameAnalyticsEvents::AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                                         const std::string& adPlacement) {
    EnsureSession();
    OrderedJson event = NewEvent("ads");
    event["ad_action"] = ToString(adAction);
    event["ad_type"] = ToString(adType);
    // The name is normalised first and the result then converted for the wire; the placement gets
    // the first step only.
    event["ad_sdk_name"] = WireAdSdkName(NormalisedAdField(adSdkName, "SDK name"));
    event["ad_placement"] = NormalisedAdField(adPlacement, "placement");
    Enqueue(std::move(event));
}

}  // namespace engine
