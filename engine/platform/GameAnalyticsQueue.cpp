/*
 * Stores events and key/value metadata in one SQLite database, using statements that Open prepares
 * once and later calls reuse. The public methods take mutex_, while LastError, Exec, CloseLocked
 * and UpsertMetaLocked leave locking to their caller. Changes to rows run inside a transaction
 * that either commits whole or is rolled back. Peek only reads, so an event stays queued until its
 * id is passed to Remove; a reader that stops in between finds the same events again.
 */
#include "engine/platform/GameAnalyticsQueue.h"

#include <sqlite3.h>

namespace engine {

namespace {

// Resets a statement when the scope ends, whatever path leaves it.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        // Resetting ends the statement's hold on the database and lets it be bound again. It keeps
        // the bindings, so these are cleared separately to drop pointers into the caller's
        // strings.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

GameAnalyticsQueue::~GameAnalyticsQueue() { Close(); }

bool GameAnalyticsQueue::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::string GameAnalyticsQueue::LastError(const char* what) const {
    // SQLite keeps only the message of the latest call on the connection, so this must run before
    // a ROLLBACK or other call replaces it.
    return std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
}

bool GameAnalyticsQueue::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite allocates message, so it goes back through sqlite3_free, which accepts null.
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool GameAnalyticsQueue::Open(const std::string& path, std::string& error) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the error text and has to be
        // closed.
        error = LastError("cannot open the queue");
        CloseLocked();
        return false;
    }
    // Waits up to two seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // The chain stops at the first failure, and the tables come first because preparing a
    // statement needs its table to exist. With WAL and synchronous=NORMAL a commit survives a
    // crash of the process, though a power cut may undo the latest ones. AUTOINCREMENT never
    // reuses an id, so removing a sent event cannot hit a newer one.
    const bool ready =
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " client_ts INTEGER NOT NULL, body TEXT NOT NULL);"
             "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);",
             error) &&
        sqlite3_prepare_v2(db_, "INSERT INTO events(client_ts, body) VALUES(?1, ?2)", -1, &insert_, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db_, "SELECT id, client_ts, body FROM events ORDER BY id LIMIT ?1", -1, &peek_,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id = ?1", -1, &remove_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM events", -1, &count_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = ?1", -1, &getMeta_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
                           -1, &setMeta_, nullptr) == SQLITE_OK;
    if (!ready) {
        // Exec has already filled in error, but a failed prepare has not.
        if (error.empty()) error = LastError("cannot prepare the queue");
        CloseLocked();
        return false;
    }
    return true;
}

void GameAnalyticsQueue::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

void GameAnalyticsQueue::CloseLocked() {
    // Statements are finalized before the connection closes. Finalizing null does nothing, so this
    // also cleans up an Open that failed halfway.
    for (sqlite3_stmt** statement : {&insert_, &peek_, &remove_, &count_, &getMeta_, &setMeta_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool GameAnalyticsQueue::UpsertMetaLocked(const MetaValues& meta, std::string& error) {
    for (const auto& [key, value] : meta) {
        // Scoped to one pair, because SQLite refuses new bindings on a stepped statement until it
        // is reset.
        ResetOnExit reset{setMeta_};
        // SQLITE_STATIC makes no copy, so the text must stay unchanged until the bindings are
        // cleared.
        sqlite3_bind_text(setMeta_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(setMeta_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(setMeta_) != SQLITE_DONE) {
            error = LastError("cannot store a value");
            return false;
        }
    }
    return true;
}

// The metadata and the event share one transaction, so a stored value can never be ahead of or
// behind the event it came with.
bool GameAnalyticsQueue::Enqueue(const std::string& body, std::int64_t clientTs, const MetaValues& meta,
                                 std::string& error) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        error = "the queue is not open";
        return false;
    }
    // IMMEDIATE takes the write lock now, so a busy database fails here and not partway through
    // the changes.
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    bool ok = UpsertMetaLocked(meta, error);
    if (ok) {
        ResetOnExit reset{insert_};
        sqlite3_bind_int64(insert_, 1, clientTs);
        sqlite3_bind_text(insert_, 2, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        ok = sqlite3_step(insert_) == SQLITE_DONE;
        if (!ok) error = LastError("cannot queue the event");
    }
    if (ok && Exec("COMMIT", error)) return true;
    // The rollback gets its own string so that error keeps the original cause.
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
}

// Returns the oldest events first, limited by count and by the summed size of their bodies. With
// maxBytes 1000 and bodies of 600, 300 and 200 bytes it returns two, since the third would make
// 1100.
std::vector<GameAnalyticsQueue::Event> GameAnalyticsQueue::Peek(std::size_t maxEvents, std::size_t maxBytes,
                                                                std::string& error) {
    std::lock_guard lock(mutex_);
    std::vector<Event> events;
    if (!db_) {
        error = "the queue is not open";
        return events;
    }
    ResetOnExit reset{peek_};
    sqlite3_bind_int64(peek_, 1, static_cast<sqlite3_int64>(maxEvents));
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(peek_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(peek_, 2));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(peek_, 2));
        // The first event is taken whatever its size; otherwise one oversized body at the head
        // would block the queue.
        if (!events.empty() && bytes + size > maxBytes) break;
        bytes += size;
        events.push_back({sqlite3_column_int64(peek_, 0), sqlite3_column_int64(peek_, 1),
                          text ? std::string(text, size) : std::string()});
    }
    // Stopping at the byte limit leaves rc at SQLITE_ROW, which is no error. After a real failure
    // the events read so far are still returned, so callers need to look at error too.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) error = LastError("cannot read the queue");
    return events;
}

// Deletes all the ids or none. An id that is no longer there counts as removed, since a DELETE
// matching no row still succeeds.
bool GameAnalyticsQueue::Remove(const std::vector<std::int64_t>& ids, std::string& error) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        error = "the queue is not open";
        return false;
    }
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    for (const std::int64_t id : ids) {
        ResetOnExit reset{remove_};
        sqlite3_bind_int64(remove_, 1, id);
        if (sqlite3_step(remove_) != SQLITE_DONE) {
            error = LastError("cannot remove sent events");
            std::string ignored;
            Exec("ROLLBACK", ignored);
            return false;
        }
    }
    if (Exec("COMMIT", error)) return true;
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
}

// Zero can also mean that the queue is closed or the count failed.
std::int64_t GameAnalyticsQueue::Count() {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    ResetOnExit reset{count_};
    return sqlite3_step(count_) == SQLITE_ROW ? sqlite3_column_int64(count_, 0) : 0;
}

std::optional<std::string> GameAnalyticsQueue::GetMeta(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    ResetOnExit reset{getMeta_};
    sqlite3_bind_text(getMeta_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(getMeta_) != SQLITE_ROW) return std::nullopt;
    // SQLite owns this text only until the reset, so the result is copied out before the scope
    // ends.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getMeta_, 0));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(getMeta_, 0)));
}

bool GameAnalyticsQueue::SetMeta(const MetaValues& meta, std::string& error) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        error = "the queue is not open";
        return false;
    }
    if (!Exec("BEGIN IMMEDIATE", error)) return false;
    if (UpsertMetaLocked(meta, error) && Exec("COMMIT", error)) return true;
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
}

}  // namespace engine
