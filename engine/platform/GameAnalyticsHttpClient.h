#pragma once
// The GameAnalytics client that sends to the service's collection API.
//
// The main thread only builds each event (with its default annotations) and
// commits it to the durable queue (GameAnalyticsQueue, analytics-queue.db in
// the data directory); a sending thread makes the init call, then posts the
// queued events in batches (gzip body, signed with HMAC-SHA256 of the secret
// key over the bytes sent) and deletes each batch from the queue in the
// transaction that records its acceptance. Nothing queued is lost when the
// collector cannot be reached, at quit or in a crash; it is sent at a later
// attempt or launch.
//
// Answers of the collector:
//   2xx          accepted: removed from the queue
//   401          the keys are wrong: nothing more is sent by this client
//   413          too large: the batch is split (a single event is dropped)
//   other 4xx    refused: logged and dropped, never sent again
//   5xx, none    kept and retried, backing off exponentially up to a cap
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
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/GameAnalyticsEvents.h"
#include "engine/platform/GameAnalyticsQueue.h"
#include "engine/platform/GameAnalyticsWire.h"

namespace engine {

struct GameAnalyticsOptions {
    std::string dataDir;  // where analytics-queue.db lives
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds requestTimeout{10000};
    // First retry delay after a failure, doubled at each further failure up to the cap.
    std::chrono::milliseconds retryMin{1000};
    std::chrono::milliseconds retryMax{std::chrono::minutes(5)};
    // How long destruction may spend sending what is still queued.
    std::chrono::milliseconds flushBound{1000};
    std::size_t maxEventsPerBatch = 200;
    // Upper bound of a request body, before and after compression.
    std::size_t maxBodyBytes = 1000000;
};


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

    struct Batch;
    enum class Sent { Accepted, Split, Dropped, Unauthorized, Retry };

    // Main thread: an event was queued.
    void WakeSender();

    // Sending thread.
    void Run();
    bool SendInit();
    Sent SendBatch(const std::vector<GameAnalyticsQueue::Event>& events);
    // POSTs body to path; the status (0 when no answer), the answer's body.
    long Post(const std::string& path, const std::string& json, std::string& answer, std::string& failure);
    void WorkerLog(LogType type, std::string line);
    void NoteFailure(const std::string& what);
    void NoteSuccess();
    bool WaitUntil(std::chrono::steady_clock::time_point until);
    void CheckpointIfDue();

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
    bool initDone_ = false;
    bool blocked_ = false;  // 401 or enabled false: nothing more to send
    std::int64_t clockOffset_ = 0;
    std::chrono::milliseconds retryDelay_{0};
    bool failureLogged_ = false;

    std::thread thread_;
};

// The GameAnalytics client for the current data directory: the network
// client when settings are present and valid, else the local file client.
std::unique_ptr<IGameAnalyticsClient> CreateGameAnalyticsClient();

}  // namespace engine
