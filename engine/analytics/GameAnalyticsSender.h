#pragma once
// The decisions of a GameAnalytics sender, apart from whatever carries its
// requests. A transport (a sending thread with libcurl on the desktop, the
// browser's fetch in a page) asks Next() what to do, does it, and hands the
// collector's answer back with Answer(); this class alone decides what is
// sent, what an answer means and when to try again:
//
//   init first       until the collector takes it; its clock offset corrects
//                    every later event's client_ts; "enabled": false blocks
//   batches          the oldest queued events, at most maxEventsPerBatch and
//                    maxBodyBytes; a damaged row is dropped alone
//   2xx              accepted: removed from the queue
//   413, too large   the batch is split in halves, each sent on its own; a
//                    single event too large is dropped
//   other 4xx        refused: logged and dropped, never sent again
//   401              the keys are wrong: nothing more is sent (blocked)
//   5xx, no answer   kept; wait retryMin, doubling to retryMax, then again
//
// It is single-threaded: the transport calls it from one thread at a time.
// The queue is the durable GameAnalyticsQueue the game side fills.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/GameAnalyticsQueue.h"
#include "engine/analytics/GameAnalyticsWire.h"
#include "engine/core/Log.h"

namespace engine {

struct GameAnalyticsOptions {
    std::string dataDir;  // where analytics-queue.db lives
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds requestTimeout{10000};
    // First retry delay after a failure, doubled at each further failure up to the cap.
    std::chrono::milliseconds retryMin{1000};
    std::chrono::milliseconds retryMax{std::chrono::minutes(5)};
    // How long the end of a session may spend sending what is still queued.
    std::chrono::milliseconds flushBound{1000};
    std::size_t maxEventsPerBatch = 200;
    // Upper bound of a request body, before and after compression.
    std::size_t maxBodyBytes = 1000000;
};

class GameAnalyticsSender {
public:
    // What the transport does next.
    struct Step {
        enum class Kind {
            Post,     // POST json to the collector's base URL + path, then call Answer
            Wait,     // the last attempt failed: call Next again after delay
            Idle,     // nothing queued: call Next again once an event is queued
            Blocked,  // nothing is ever sent again by this sender
        };
        Kind kind = Kind::Idle;
        std::string path;  // Post: "/v2/<game key>/init" or "/v2/<game key>/events"
        std::string json;  // Post: the body before compression
        std::chrono::milliseconds delay{0};  // Wait
    };
    // A line for the engine log, without the client's prefix. The transport
    // decides on which thread it reaches the log.
    using LogLine = std::function<void(LogType, std::string)>;

    GameAnalyticsSender(GameAnalyticsQueue& queue, std::string gameKey, GameAnalyticsOptions options, LogLine log);

    // Must not be called while a Post is unanswered.
    Step Next();
    // The answer to the last Post: status 0 when none came, with the
    // transport's failure text.
    void Answer(long status, const std::string& body, const std::string& failure);
    // Writes the queue's journal back into its file once kCommitsPerCheckpoint
    // commits went into it; a failure is a logged error. The transport calls it
    // before each step and while it waits, so that events queued while the
    // collector is away are written back too.
    void CheckpointIfDue();

    bool blocked() const { return blocked_; }
    bool awaitingAnswer() const { return awaiting_ != Awaiting::Nothing; }
    std::chrono::milliseconds retryDelay() const { return retryDelay_; }
    std::int64_t clockOffset() const { return clockOffset_; }

private:
    using Batch = std::vector<GameAnalyticsQueue::Event>;
    enum class Awaiting { Nothing, Init, Events };

    // The batch to send next, ready at the back of pending_, and its body;
    // false when the queue holds nothing (or cannot be read, which blocks).
    bool PrepareBatch(std::string& json);
    void SplitBack();
    void RemoveBack();
    void DropBack(const std::string& why);
    void Block(LogType type, const std::string& line);
    void NoteFailure(const std::string& what);
    void NoteSuccess();

    GameAnalyticsQueue& queue_;
    std::string gameKey_;
    GameAnalyticsOptions options_;
    LogLine log_;

    // Batches taken from the queue and not yet settled; the one sent next at
    // the back (the halves of a split batch come before what follows it).
    std::vector<Batch> pending_;
    Awaiting awaiting_ = Awaiting::Nothing;
    bool initDone_ = false;
    bool blocked_ = false;
    bool waitBeforeNext_ = false;
    std::int64_t clockOffset_ = 0;
    std::chrono::milliseconds retryDelay_{0};
    bool failureLogged_ = false;
};

// The GameAnalytics client for the current data directory: the platform's
// network client when settings are present and valid, else the local file
// client. Each platform backend defines it with its own transport.
std::unique_ptr<IGameAnalyticsClient> CreateGameAnalyticsClient();

}  // namespace engine
