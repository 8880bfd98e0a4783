/*
 * Keeps events and small key/value settings in a SQLite file through two connections, one for each
 * side. Open prepares both, the game's first because it creates the tables the other one's
 * statements need. From then on Enqueue, GetMeta, SetMeta and Count lock and use game_, while
 * Peek, Remove and CheckpointIfDue lock and use sender_. Writes run inside Transaction, which
 * commits or rolls back as a whole. An event goes in by Enqueue, is read by Peek without being
 * taken out and leaves by Remove. The two sides share the file and the commit counter that tells
 * when a checkpoint is due.
 */
#include "engine/analytics/GameAnalyticsQueue.h"

#include <sqlite3.h>

namespace engine {

namespace {

// Resets a statement when the scope ends, whatever path leaves it.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        // A SELECT left unreset would keep its read snapshot open and hold back checkpoints.
        // Clearing the bindings drops the SQLITE_STATIC pointers, which refer to the caller's
        // strings and are valid only during the call.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

constexpr const char* kNotOpen = "the queue is not open";

}  // namespace

// ---- Connection -----------------------------------------------------------------

std::string GameAnalyticsQueue::Connection::LastError(const char* what) const {
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : kNotOpen);
}

bool GameAnalyticsQueue::Connection::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool GameAnalyticsQueue::Connection::Open(const std::string& path, bool createSchema, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = LastError("cannot open the queue");
        Close();
        return false;
    }
    // Both connections write to the same file; a writer that finds the other one busy waits up to
    // 2000 ms before it gives up.
    sqlite3_busy_timeout(db, 2000);
    // Checkpoints are left to the sending side (CheckpointIfDue): a commit on
    // the game's thread is then one append to the journal.
    bool ready = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", error);
    if (ready && createSchema)
        // Ids are never reused while their event is queued: a new id is above every queued one.
        ready = Exec("CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, client_ts INTEGER NOT NULL,"
                     " body TEXT NOT NULL);"
                     "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
                     error);
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        // The first failure clears ready and the remaining calls are skipped, so LastError below
        // still describes the statement that failed.
        return ready && (ready = sqlite3_prepare_v2(db, sql, -1, statement, nullptr) == SQLITE_OK);
    };
    prepare("INSERT INTO events(client_ts, body) VALUES(?1, ?2)", &insert);
    prepare("SELECT id, client_ts, body FROM events ORDER BY id LIMIT ?1", &peek);
    prepare("DELETE FROM events WHERE id = ?1", &remove);
    prepare("SELECT count(*) FROM events", &count);
    prepare("SELECT value FROM meta WHERE key = ?1", &getMeta);
    prepare("INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2", &setMeta);
    if (!ready) {
        if (error.empty()) error = LastError("cannot prepare the queue");
        Close();
        return false;
    }
    return true;
}

void GameAnalyticsQueue::Connection::Close() {
    // Statements are finalised before their connection is closed. All pointers end up null, so a
    // second Close, or one after a half-finished Open, finds nothing left to free.
    for (sqlite3_stmt** statement : {&insert, &peek, &remove, &count, &getMeta, &setMeta}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool GameAnalyticsQueue::Connection::UpsertMeta(const MetaValues& meta, std::string& error) {
    for (const auto& [key, value] : meta) {
        ResetOnExit reset{setMeta};
        sqlite3_bind_text(setMeta, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(setMeta, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(setMeta) != SQLITE_DONE) {
            error = LastError("cannot store a value");
            return false;
        }
    }
    return true;
}

template <class Body>
bool GameAnalyticsQueue::Connection::Transaction(std::string& error, Body body) {
    if (!db) {
        error = kNotOpen;
        return false;
    }
    // IMMEDIATE takes the write lock now, so a wait for the other connection happens here rather
    // than midway through body.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    if (body() && Exec("COMMIT", error)) return true;
    // The rollback's own error is thrown away so that error keeps the reason of the first failure.
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
}

// ---- queue ------------------------------------------------------------------------

GameAnalyticsQueue::~GameAnalyticsQueue() { Close(); }

bool GameAnalyticsQueue::Open(const std::string& path, std::string& error) {
    // Close takes both mutexes itself, and they are not recursive, so it has to run before the
    // lock below.
    Close();
    std::scoped_lock lock(game_.mutex, sender_.mutex);
    if (game_.Open(path, true, error) && sender_.Open(path, false, error)) return true;
    game_.Close();
    sender_.Close();
    return false;
}

void GameAnalyticsQueue::Close() {
    std::scoped_lock lock(game_.mutex, sender_.mutex);
    sender_.Close();
    game_.Close();  // the last connection to close writes the journal back
}

bool GameAnalyticsQueue::Enqueue(const std::string& body, std::int64_t clientTs, const MetaValues& meta,
                                 std::string& error) {
    std::lock_guard lock(game_.mutex);
    // Meta values and event stand or fall together: if the insert fails, a session_num set just
    // before is rolled back too. The reset guard ends with the lambda, so the statement is reset
    // before COMMIT.
    const bool ok = game_.Transaction(error, [&] {
        if (!game_.UpsertMeta(meta, error)) return false;
        ResetOnExit reset{game_.insert};
        sqlite3_bind_int64(game_.insert, 1, clientTs);
        sqlite3_bind_text(game_.insert, 2, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        if (sqlite3_step(game_.insert) == SQLITE_DONE) return true;
        error = game_.LastError("cannot queue the event");
        return false;
    });
    if (ok) ++commitsSinceCheckpoint_;
    return ok;
}

std::optional<std::string> GameAnalyticsQueue::GetMeta(const std::string& key) {
    std::lock_guard lock(game_.mutex);
    if (!game_.db) return std::nullopt;
    ResetOnExit reset{game_.getMeta};
    sqlite3_bind_text(game_.getMeta, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(game_.getMeta) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(game_.getMeta, 0));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(game_.getMeta, 0)));
}

bool GameAnalyticsQueue::SetMeta(const MetaValues& meta, std::string& error) {
    std::lock_guard lock(game_.mutex);
    return game_.Transaction(error, [&] { return game_.UpsertMeta(meta, error); });
}

std::int64_t GameAnalyticsQueue::Count() {
    std::lock_guard lock(game_.mutex);
    if (!game_.db) return 0;
    ResetOnExit reset{game_.count};
    return sqlite3_step(game_.count) == SQLITE_ROW ? sqlite3_column_int64(game_.count, 0) : 0;
}

std::vector<GameAnalyticsQueue::Event> GameAnalyticsQueue::Peek(std::size_t maxEvents, std::size_t maxBytes,
                                                                std::string& error) {
    std::lock_guard lock(sender_.mutex);
    std::vector<Event> events;
    if (!sender_.db) {
        error = kNotOpen;
        return events;
    }
    ResetOnExit reset{sender_.peek};
    sqlite3_bind_int64(sender_.peek, 1, static_cast<sqlite3_int64>(maxEvents));
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(sender_.peek)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(sender_.peek, 2));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(sender_.peek, 2));
        // With maxBytes 100 and bodies of 60, 30 and 20 bytes, the first two are returned, as 110
        // would be too much; a first body of 150 bytes still comes back, alone.
        if (!events.empty() && bytes + size > maxBytes) break;
        bytes += size;
        events.push_back({sqlite3_column_int64(sender_.peek, 0), sqlite3_column_int64(sender_.peek, 1),
                          text ? std::string(text, size) : std::string()});
    }
    // After a stop at the byte limit rc is still SQLITE_ROW, which is no error. On a real error
    // the events read so far are returned as well, so the caller has to look at error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) error = sender_.LastError("cannot read the queue");
    return events;
}

bool GameAnalyticsQueue::Remove(const std::vector<std::int64_t>& ids, std::string& error) {
    std::lock_guard lock(sender_.mutex);
    const bool ok = sender_.Transaction(error, [&] {
        for (const std::int64_t id : ids) {
            ResetOnExit reset{sender_.remove};
            sqlite3_bind_int64(sender_.remove, 1, id);
            // Deleting an id that is no longer there also ends in SQLITE_DONE, so removing twice
            // is no failure.
            if (sqlite3_step(sender_.remove) != SQLITE_DONE) {
                error = sender_.LastError("cannot remove sent events");
                return false;
            }
        }
        return true;
    });
    if (ok) ++commitsSinceCheckpoint_;
    return ok;
}

bool GameAnalyticsQueue::CheckpointIfDue(int commits, std::string& error) {
    std::lock_guard lock(sender_.mutex);
    // The counter is atomic because Enqueue and Remove raise it under different mutexes. Asked for
    // 100 commits, the call returns at once at 99 and writes back at 100; the count restarts
    // before the copy, so commits the game makes during it count towards the next round.
    if (!sender_.db || commitsSinceCheckpoint_ < commits) return true;
    commitsSinceCheckpoint_ = 0;
    // Passive: copies what no reader needs any more, without waiting for the game's commits.
    if (sqlite3_wal_checkpoint_v2(sender_.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = sender_.LastError("cannot write the queue's journal back");
    return false;
}

}  // namespace engine
