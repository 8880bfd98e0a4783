#pragma once
// A durable string key-value store in one SQLite file. Every write is its own
// committed transaction, so a crash or power loss leaves either the old or the
// new value, never a torn record.
//
// A file store keeps a write-ahead log (WAL) with synchronous NORMAL where the
// platform can run threads: a commit is a write into the log, handed to the
// operating system before SetString returns, with no disk flush. A kill of
// the process loses nothing that was committed; a power loss can take the
// last commits back but never tears the file. Copying the log back into the
// file (a checkpoint, with its flushes) runs on a thread of the store's own
// over a second connection, so the caller's thread never waits on the disk.
// Where no thread can be started (a browser page) the store keeps a rollback
// journal and commits with a flush, as a file system there has no disk to wait
// on.
//
// A file that turns out not to be a readable store is never deleted: it is
// renamed to "<file>.corrupt" (or "<file>.corrupt.N" when that name is taken),
// an error is logged naming both paths, and a fresh store is started in its
// place.

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating when absent) the store at path; ":memory:" gives a
    // store that lives as long as this object. Closes any store open before.
    // False when no store could be opened; the object is then closed.
    bool Open(const std::string& path);
    void Close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    bool HasKey(const std::string& key);
    std::string GetString(const std::string& key, const std::string& fallback = "");
    // False (and an error logged) when the value could not be committed.
    bool SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Checkpoints the background thread has finished (0 for a store without
    // a write-ahead log).
    long checkpoints() const;

private:
    class Checkpointer;
    static int OnLogCommit(void* self, sqlite3* db, const char* name, int frames);
    void StartLog();
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult OpenAndCheck(const std::string& path, std::string& error);
    bool PrepareStatements(std::string& error);
    void FinalizeStatements();
    // Runs a prepared write statement to completion and resets it.
    bool RunWrite(sqlite3_stmt* statement, const char* what, const std::string& key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string path_;
    std::unique_ptr<Checkpointer> checkpointer_;
};

// The player preferences store, kept by the world: until Open or
// OpenInMemory is called, the first use opens a store in memory, and the
// store is closed with the world (after its objects' last moments).
class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // Opens "<dataDir>/playerprefs.db", creating the directory when needed.
    // When no file store can be opened, an error is logged and an in-memory
    // store is used so that the game keeps running (nothing then persists).
    static void Open(const std::string& dataDir);
    static void OpenInMemory();
    static void Close();
    // The file in use, or ":memory:".
    static const std::string& path();

    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // How many SetString calls since the process started did not reach the
    // file Open asked for: failed writes, and writes that went to the memory
    // store Open fell back to. A caller compares two readings to learn
    // whether its writes were kept.
    static long lostWrites();
};

}  // namespace engine
