#pragma once
// The GameAnalytics client that sends to the service's collection API.
//
// The main thread only builds each event (with its default annotations) and
// commits it to the durable queue (GameAnalyticsQueue, analytics-queue.db in
// the data directory). A sending thread is the transport of a
// GameAnalyticsSender, which decides what goes out and what each answer
// means: this file only gzips, signs (HMAC-SHA256 of the secret key over the
// bytes sent) and posts with libcurl, and waits. Nothing queued is lost when
// the collector cannot be reached, at quit or in a crash; it is sent at a
// later attempt or launch.
//
// Settings (game key, secret key, collector base URL) come from the
// environment (PARCEL_GA_GAME_KEY, PARCEL_GA_SECRET_KEY, PARCEL_GA_URL) or
// from analytics.json in the data directory ({"game_key", "secret_key",
// "url"}); the environment wins field by field. No key is ever built in or
// written to the log. Plain http is accepted only for a loopback host.
//
// The engine log is main-thread only, so the sending thread hands its lines
// to the main thread, which writes them at the client's next call (any event,
// Poll, or destruction).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/GameAnalyticsEvents.h"
#include "engine/analytics/GameAnalyticsQueue.h"
#include "engine/analytics/GameAnalyticsSender.h"
#include "engine/analytics/GameAnalyticsWire.h"

namespace engine {

class GameAnalyticsHttpClient : public IGameAnalyticsClient {
public:
    static constexpr const char* kQueueFile = GameAnalyticsEvents::kQueueFile;

    // Use Create: it reports a queue that cannot be opened.
    static std::unique_ptr<GameAnalyticsHttpClient> Create(GameAnalyticsSettings settings,
                                                           GameAnalyticsOptions options);
    // Ends the session (session_end), sends what it can within flushBound and
    // leaves the rest queued for the next launch.
    ~GameAnalyticsHttpClient() override;
    GameAnalyticsHttpClient(const GameAnalyticsHttpClient&) = delete;
    GameAnalyticsHttpClient& operator=(const GameAnalyticsHttpClient&) = delete;

    // Starts the session (a "user" event) when none is running yet. Events
    // added before Initialize start it too.
    void Initialize() override;
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                             std::optional<int> score) override;
    void AddDesignEvent(const std::string& eventName) override;
    void AddResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;
    void AddAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

    // Writes the sending thread's log lines to the engine log.
    void Poll();

    const std::string& userId() const { return events_.userId(); }
    const std::string& sessionId() const { return events_.sessionId(); }
    std::int64_t sessionNum() const { return events_.sessionNum(); }
    // Events still waiting in the queue.
    std::int64_t queuedEvents() { return events_.queue().Count(); }

private:
    GameAnalyticsHttpClient(GameAnalyticsSettings settings, GameAnalyticsOptions options);

    // Main thread: an event was queued.
    void WakeSender();

    // Sending thread.
    void Run();
    // Sends until the queue is empty, the sender is blocked, or time is up;
    // false when the thread must end.
    bool SendWhatIsQueued();
    // POSTs body to path; the status (0 when no answer), the answer's body.
    long Post(const std::string& path, const std::string& json, std::string& answer, std::string& failure);
    void WorkerLog(LogType type, std::string line);
    bool WaitUntil(std::chrono::steady_clock::time_point until);
    bool PastStopDeadline();

    GameAnalyticsSettings settings_;
    GameAnalyticsOptions options_;
    bool loopback_ = false;
    // Built on the main thread; its queue is read and emptied by the sending thread.
    GameAnalyticsEvents events_;

    // Shared with the sending thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    // An event was queued since the thread last looked; at start the queue
    // may hold events of earlier launches.
    bool queued_ = true;
    bool stopping_ = false;  // destruction began; flush until stopDeadline_
    std::chrono::steady_clock::time_point stopDeadline_;
    std::vector<std::pair<LogType, std::string>> pendingLog_;
    std::atomic<bool> hasPendingLog_{false};
    // Read while a request runs, to cut it at the deadline.
    std::atomic<std::int64_t> abortAtNs_{INT64_MAX};

    // Sending thread state.
    void* curl_ = nullptr;
    void* multi_ = nullptr;  // runs curl_'s transfers, so that they can be cut at any moment
    GameAnalyticsSender sender_;

    std::thread thread_;
};

}  // namespace engine
