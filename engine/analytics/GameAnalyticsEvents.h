#pragma once
// The game's side of a GameAnalytics sender: it builds each event with the
// session's default annotations and commits it to the durable queue. The
// session, the user id and the progression attempts live here, so that every
// sender (a thread on the desktop, fetch in a page) sends the same events.
// Called on the game's thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/GameAnalyticsQueue.h"

namespace engine {

class GameAnalyticsEvents {
public:
    static constexpr const char* kQueueFile = "analytics-queue.db";

    // onQueued runs after each event is committed (the sender's wake-up).
    explicit GameAnalyticsEvents(std::function<void()> onQueued) : onQueued_(std::move(onQueued)) {}

    // Opens <dataDir>/analytics-queue.db and reads or makes the user id.
    // False, with one error line logged, when that fails.
    bool Open(const std::string& dataDir, const char* fallback);

    // Starts the session (a "user" event) when none is running yet.
    void EnsureSession();
    // Queues session_end when a session ran.
    void EndSession();
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01, std::optional<int> score);
    void AddDesignEvent(const std::string& eventName);
    void AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId);
    void AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement);

    GameAnalyticsQueue& queue() { return queue_; }
    const std::string& userId() const { return userId_; }
    const std::string& sessionId() const { return sessionId_; }
    std::int64_t sessionNum() const { return sessionNum_; }

private:
    void Enqueue(nlohmann::ordered_json event, const GameAnalyticsQueue::MetaValues& meta = {});

    std::function<void()> onQueued_;
    GameAnalyticsQueue queue_;
    std::string userId_;
    std::string sessionId_;
    std::int64_t sessionNum_ = 0;
    std::string annotations_;  // the session's default annotations as JSON members
    bool sessionStarted_ = false;
    std::chrono::steady_clock::time_point sessionStart_;
    std::unordered_map<std::string, std::int64_t> attempts_;
};

}  // namespace engine
