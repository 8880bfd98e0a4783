#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Os.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";

// FNV-1a, 64 bits, in hex: names a stored value in a log line without showing it.
std::string Digest(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

bool IsFileBacked(const std::string& path) {
    return !path.empty() && path != kMemoryPath && path.rfind("file:", 0) != 0;
}

// A result code that says the file's content is not a store we can use (as
// opposed to a file we cannot reach right now: locked, unreadable, disk error).
bool MeansUnreadableContent(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Renames from to to without ever replacing an existing file. Sets exists
// when to is taken.
bool RenameNoReplace(const std::string& from, const std::string& to, bool& exists, std::string& error) {
    exists = false;
#ifdef __linux__
    // Checks and renames in one kernel step, so a file that appears meanwhile is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        exists = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::strerror(errno);
        return false;
    }
    // The file system cannot rename without replacing: check first instead.
#endif
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link also counts as taken. The check
    // is needed because filesystem::rename replaces an existing file.
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
        exists = true;
        return false;
    }
    std::filesystem::rename(from, to, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

// Moves an unusable store file (and the journal files beside it) to the first
// free name of "<path>.corrupt", "<path>.corrupt.1", ...
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    // For "x.db", n = 0 tries "x.db.corrupt" and n = 1 "x.db.corrupt.1". A taken name moves on to
    // the next one; any other error ends the search.
    for (int n = 0; n < 10000; ++n) {
        std::string candidate = path + ".corrupt";
        if (n > 0) candidate += "." + std::to_string(n);
        bool exists = false;
        if (!RenameNoReplace(path, candidate, exists, error)) {
            if (exists) continue;
            return false;
        }
        movedTo = candidate;
        // A journal left next to the file would otherwise be played back into
        // the fresh store.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            // SQLite finds these by adding the suffix to the database's name, so "x.db-wal"
            // becomes "x.db.corrupt-wal" and still belongs to the moved file.
            const std::string side = path + suffix;
            std::error_code ec;
            if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) continue;
            if (!RenameNoReplace(side, candidate + suffix, exists, error)) {
                if (exists) error = candidate + suffix + " already exists";
                error = "could not move " + side + ": " + error;
                return false;
            }
        }
        return true;
    }
    error = "no free name for the moved file";
    return false;
}

// Log pages that make the background thread copy the log back into the
// file: a megabyte of log, a few hundred of the game's saves. Each copy
// flushes the disk (on that thread) and lets the log start over.
constexpr int kCheckpointPages = 256;

}  // namespace

// Copies the write-ahead log back into the file on a thread of its own, over
// its own connection, whenever the writer's commits ask for it.
class KeyValueStore::Checkpointer {
public:
    explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        sqlite3_close(db_);
    }
    void Ask() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            asked_ = true;
        }
        wake_.notify_one();
    }
    long done() const { return done_.load(); }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || asked_; });
            if (stop_) return;
            asked_ = false;
            lock.unlock();
            // Passive: copies what no reader still needs and never holds up a writer.
            int logPages = 0, copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
            // A copy that fails is tried again at the next commit's call; the
            // log only grows meanwhile.
            if (rc == SQLITE_OK && logPages > 0 && copied == logPages) StartLogOver();
            ++done_;
            lock.lock();
        }
    }

    // Once every page is copied, the next commit starts the log over and
    // flushes its new header first. One small write of our own does that
    // here instead of on the writer's thread. It does not wait: when the
    // writer is busy, the writer starts it over.
    void StartLogOver() {
        int version = 0;
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        const std::string rewrite = "PRAGMA user_version=" + std::to_string(version);
        sqlite3_exec(db_, rewrite.c_str(), nullptr, nullptr, nullptr);
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool stop_ = false;
    std::atomic<long> done_{0};
    std::thread thread_;  // last: starts once the rest is made
};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() { Close(); }

long KeyValueStore::checkpoints() const { return checkpointer_ ? checkpointer_->done() : 0; }

int KeyValueStore::OnLogCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<KeyValueStore*>(self);
    if (frames >= kCheckpointPages && store->checkpointer_) store->checkpointer_->Ask();
    return SQLITE_OK;
}

// Turns an open file store to a write-ahead log with its checkpoint thread.
// A store that cannot (a file system without shared memory, no threads)
// stays with its rollback journal, which is just as safe, only slower.
void KeyValueStore::StartLog() {
    if (!IsFileBacked(path_) || !os::CanStartThreads()) return;
    sqlite3_stmt* mode = nullptr;
    std::string journal;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(mode, 0);
        journal = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(mode);
    if (journal != "wal") return;
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3* second = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &second, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(second);
        // Without the thread, commits check-point on their own, as SQLite does by default.
        return;
    }
    // The thread never waits for the writer: what it cannot do now waits for the next commit's call.
    sqlite3_busy_timeout(second, 0);
    sqlite3_extended_result_codes(second, 1);
    sqlite3_exec(second, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    checkpointer_ = std::make_unique<Checkpointer>(second);
    // Replaces SQLite's own check-pointing after commits, which would run on the writer's thread.
    sqlite3_wal_hook(db_, &KeyValueStore::OnLogCommit, this);
}

void KeyValueStore::FinalizeStatements() {
    // sqlite3_finalize ignores null, so this also works when only some statements were prepared,
    // and the nulling makes a second call harmless.
    for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void KeyValueStore::Close() {
    checkpointer_.reset();
    FinalizeStatements();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    path_.clear();
}

bool KeyValueStore::PrepareStatements(std::string& error) {
    struct Item {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Item items[] = {
        {&select_, "SELECT value FROM prefs WHERE key = ?1"},
        {&upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const Item& item : items) {
        if (sqlite3_prepare_v3(db_, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

KeyValueStore::OpenResult KeyValueStore::OpenAndCheck(const std::string& path, std::string& error) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process holding the file briefly should delay us, not fail us.
    sqlite3_busy_timeout(db_, 2000);

    auto fail = [&](int code, OpenResult kind) {
        error = sqlite3_errmsg(db_);
        if (error.empty()) error = sqlite3_errstr(code);
        FinalizeStatements();
        sqlite3_close(db_);
        db_ = nullptr;
        return kind;
    };

    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, MeansUnreadableContent(rc) || rc == SQLITE_ERROR ? OpenResult::Unreadable : OpenResult::Failed);

    // A damaged page would otherwise surface later as lost reads or failed writes.
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        return fail(rc, MeansUnreadableContent(rc) ? OpenResult::Unreadable : OpenResult::Failed);
    if (verdict != "ok") {
        fail(SQLITE_CORRUPT, OpenResult::Unreadable);
        error = verdict.empty() ? "integrity check failed" : verdict;
        return OpenResult::Unreadable;
    }

    // A "prefs" table of another shape (no value column, key not unique)
    // fails here.
    if (!PrepareStatements(error)) {
        const int code = sqlite3_errcode(db_);
        return fail(code, MeansUnreadableContent(code) || (code & 0xff) == SQLITE_ERROR ? OpenResult::Unreadable
                                                                                        : OpenResult::Failed);
    }
    path_ = path;
    StartLog();
    return OpenResult::Ok;
}

bool KeyValueStore::Open(const std::string& path) {
    Close();
    std::string error;
    OpenResult result = OpenAndCheck(path, error);
    // Only a plain file can be moved out of the way. A lock or disk error gives Failed and skips
    // this, so a good file is not renamed.
    if (result == OpenResult::Unreadable && IsFileBacked(path)) {
        std::string movedTo;
        std::string moveError;
        if (!MoveAside(path, movedTo, moveError)) {
            Log::Error("[KeyValueStore] The store " + path + " cannot be read (" + error +
                       ") and could not be moved aside (" + moveError + "); it was left untouched.");
            return false;
        }
        Log::Error("[KeyValueStore] The store " + path + " cannot be read (" + error + "); moved it to " + movedTo +
                   " and started a new store at " + path + ".");
        // Tried once more only. The path is free now, so this creates a new database; a second
        // failure of either kind is final.
        result = OpenAndCheck(path, error);
    }
    if (result != OpenResult::Ok) {
        Log::Error("[KeyValueStore] Could not open the store " + path + ": " + error);
        return false;
    }
    return true;
}

namespace {
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The text outlives the step; the binding is cleared right after it.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}
void Finish(sqlite3_stmt* statement) {
    // Resetting ends the read that a stepped SELECT keeps open. It does not drop the bindings,
    // which still point into the caller's strings, so those are cleared too.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}
}  // namespace

bool KeyValueStore::HasKey(const std::string& key) {
    if (!db_) return false;
    BindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    Finish(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("[KeyValueStore] Could not read key " + key + ": " + sqlite3_errmsg(db_));
    return rc == SQLITE_ROW;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
    if (!db_) return fallback;
    BindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    std::string result;
    if (rc == SQLITE_ROW) {
        // Blob and byte count keep a NUL inside the value, which a C string would cut off. The
        // bytes are copied before Finish invalidates them.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(select_, 0));
        const int size = sqlite3_column_bytes(select_, 0);
        // An existing key with an empty value gives an empty string, not the fallback.
        if (text) result.assign(text, static_cast<std::size_t>(size));
    } else {
        if (rc != SQLITE_DONE) Log::Error("[KeyValueStore] Could not read key " + key + ": " + sqlite3_errmsg(db_));
        result = fallback;
    }
    Finish(select_);
    return result;
}

bool KeyValueStore::RunWrite(sqlite3_stmt* statement, const char* what, const std::string& key) {
    // Outside an explicit transaction each statement commits on its own.
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        Log::Error(std::string("[KeyValueStore] Could not ") + what + key + ": " + sqlite3_errmsg(db_));
    Finish(statement);
    return rc == SQLITE_DONE;
}

bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (!db_) {
        Log::Error("[KeyValueStore] Could not write key " + key + ": no store is open");
        return false;
    }
    BindText(upsert_, 1, key);
    BindText(upsert_, 2, value);
    return RunWrite(upsert_, "write key ", key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (!db_) return;
    BindText(delete_, 1, key);
    RunWrite(delete_, "delete key ", key);
}

void KeyValueStore::DeleteAll() {
    if (!db_) return;
    RunWrite(deleteAll_, "delete all keys", std::string());
}

// ---- PlayerPrefs ------------------------------------------------------------

namespace {
// The world's store: closed with the world, after its objects' last moments
// (which may still save). A new world starts with an empty store in memory.
struct PrefsState final : WorldExtension {
    KeyValueStore store;
    bool fellBack = false;  // Open could not open its file and uses memory
};
PrefsState& State() { return World::Get().Extension<PrefsState>(); }
KeyValueStore& PrefsStore() { return State().store; }
long g_lostWrites = 0;  // for the whole process
// The store for a read or a write: nothing opened yet means a store in memory.
KeyValueStore& Prefs() {
    KeyValueStore& store = PrefsStore();
    if (!store.isOpen()) store.Open(kMemoryPath);
    return store;
}
}  // namespace

void PlayerPrefs::Open(const std::string& dataDir) {
    namespace fs = std::filesystem;
    fs::path file = "playerprefs.db";
    if (!dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec) Log::Error("[PlayerPrefs] Could not create the directory " + dataDir + ": " + ec.message());
        file = fs::path(dataDir) / file;
    }
    PrefsState& state = State();
    KeyValueStore& store = state.store;
    state.fellBack = !store.Open(file.string());
    if (state.fellBack) {
        Log::Error("[PlayerPrefs] Using a store in memory: player data will not be kept after this run.");
        store.Open(kMemoryPath);
    }
}

void PlayerPrefs::OpenInMemory() {
    State().fellBack = false;
    PrefsStore().Open(kMemoryPath);
}
void PlayerPrefs::Close() {
    State().fellBack = false;
    PrefsStore().Close();
}
long PlayerPrefs::lostWrites() { return g_lostWrites; }
const std::string& PlayerPrefs::path() { return Prefs().path(); }
bool PlayerPrefs::HasKey(const std::string& key) { return Prefs().HasKey(key); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    return Prefs().GetString(key, fallback);
}
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    const bool written = Prefs().SetString(key, value);
    if (!written || State().fellBack)
        ++g_lostWrites;
    else if (Log::verbose())  // committed: a kill no longer loses it
        Log::Debug("[PlayerPrefs] Saved " + key + " (" + std::to_string(value.size()) + " bytes, " + Digest(value) + ")");
    return written;
}
void PlayerPrefs::DeleteKey(const std::string& key) { Prefs().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Prefs().DeleteAll(); }

}  // namespace engine
