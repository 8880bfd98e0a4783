#pragma once
// The durable queue of GameAnalytics events: one SQLite file (WAL journal)
// holding every event until the collector accepted it, plus a few values the
// client keeps across launches (the user id, the session count, progression
// attempts).
//
// Every Enqueue is one committed transaction, so an event whose Enqueue
// returned survives a quit, a crash or a kill of the process. Synchronous
// mode is NORMAL: a commit reaches the operating system at once but is
// flushed to the disk at checkpoints, so only a power loss or an OS crash can
// take the last commits back. Remove deletes the accepted events in one
// transaction, so an event is either still queued or gone, never half.
//
// Two connections: the game's thread writes through one (Enqueue, the meta
// values, Count), the sending thread reads, removes and checkpoints through
// the other, so that writing the journal back into the file (with its disk
// flushes) never holds up the game's commit. Each connection has its own
// mutex; none of the calls waits on the network.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class GameAnalyticsQueue {
public:
    struct Event {
        std::int64_t id = 0;
        std::int64_t clientTs = 0;  // local unix seconds when the event was made
        std::string body;           // the event's JSON object without client_ts
    };
    using MetaValues = std::vector<std::pair<std::string, std::string>>;

    GameAnalyticsQueue() = default;
    ~GameAnalyticsQueue();
    GameAnalyticsQueue(const GameAnalyticsQueue&) = delete;
    GameAnalyticsQueue& operator=(const GameAnalyticsQueue&) = delete;

    // Opens (creating when absent) the queue file. False, with the reason in
    // error, when it cannot be opened; the queue is then closed.
    bool Open(const std::string& path, std::string& error);
    void Close();

    // The game's side.
    // Adds one event and sets the meta values, in one committed transaction.
    bool Enqueue(const std::string& body, std::int64_t clientTs, const MetaValues& meta, std::string& error);
    std::optional<std::string> GetMeta(const std::string& key);
    bool SetMeta(const MetaValues& meta, std::string& error);
    std::int64_t Count();

    // The sending side.
    // The oldest events, in queue order: at most maxEvents, and no more than
    // maxBytes of bodies in all except that the first is always included.
    std::vector<Event> Peek(std::size_t maxEvents, std::size_t maxBytes, std::string& error);
    // Deletes the given events in one committed transaction.
    bool Remove(const std::vector<std::int64_t>& ids, std::string& error);
    // Writes the journal back into the file once at least this many commits
    // went into it since the last time.
    bool CheckpointIfDue(int commits, std::string& error);

private:
    struct Connection {
        std::mutex mutex;
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* peek = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* count = nullptr;
        sqlite3_stmt* getMeta = nullptr;
        sqlite3_stmt* setMeta = nullptr;

        bool Open(const std::string& path, bool createSchema, std::string& error);
        void Close();
        bool Exec(const char* sql, std::string& error);
        std::string LastError(const char* what) const;
        bool UpsertMeta(const MetaValues& meta, std::string& error);
        // Runs body between BEGIN IMMEDIATE and COMMIT; rolls back when it fails.
        template <class Body>
        bool Transaction(std::string& error, Body body);
    };

    Connection game_;
    Connection sender_;
    std::atomic<int> commitsSinceCheckpoint_{0};
};

}  // namespace engine
