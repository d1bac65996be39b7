/*
 * Keeps key-value pairs as rows of one SQLite table, each with a kind tag beside its value.
 * Construction runs open(), which creates or opens the file, checks it and prepares four
 * statements; a corrupt file is renamed and replaced once, and other failures end in a memory
 * database. Getters go through lookup(), setters through store() and deletions through run(),
 * which share those statements and reset them after each use. Each of these calls leaves its
 * outcome in lastOk, and a failure also leaves its text in error, which ok() and lastError()
 * report.
 */
#include "engine/data/Prefs.h"

#include "engine/io/Files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// These numbers are stored in the kind column, so changing one would make rows already on disk
// read as another type.
enum Kind { kString = 0, kInt = 1, kFloat = 2 };

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 1000;

// The value column has no declared type, so SQLite stores text, integers and doubles as they were
// bound; kind tells a getter which to expect.
const char* const kSchema = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                            "kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Corrupt makes open() move the file aside and try again; Failed leaves the file in place and
// falls back to memory.
enum class Setup { Ok, Corrupt, Failed };

// Syncs the folder of a newly made file, because syncing a file does not by itself guarantee that
// its name survives a power loss. This is best effort: errors are ignored.
void syncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The store is created readable by its owner only, before SQLite opens it; an existing file with
// wider bits is narrowed to 0600.
bool createPrivateFile(const fs::path& file, std::string& why) {
    bool created = true;
    // O_EXCL tells a file made here from one that already existed; only a new one needs its folder
    // synced at the end.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        why = "cannot open '" + file.string() + "': " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Type and mode come from the open descriptor, so they describe the file actually opened even
    // if the path changes meanwhile.
    bool good = ::fstat(fd, &st) == 0;
    if (good && !S_ISREG(st.st_mode)) {
        why = "'" + file.string() + "' is not a regular file";
        // The mask drops the file type bits: mode 0100644 becomes 0644 and is narrowed, while
        // 0100600 becomes 0600 and needs no change.
        good = false;
    } else if (good && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        why = "cannot make '" + file.string() + "' private: " + std::strerror(errno);
        good = false;
    }
    ::close(fd);
    if (good && created) syncDir(file.parent_path());
    return good;
}

// Appends to the full name without replacing the extension: "prefs.sqlite3" and "-wal" give
// "prefs.sqlite3-wal", the name SQLite itself uses for the log.
fs::path withSuffix(const fs::path& p, const char* suffix) {
    return fs::path(p.string() + suffix);
}

} // namespace

// Owns the connection and its statements. Once open() returns, either db is set and all four
// statements are prepared, or db is null and ready() turns every operation away.
struct Prefs::Impl {
    fs::path file;
    fs::path aside;
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* clear = nullptr;
    // True only when SQLite reported WAL as the mode in effect; save() then has to checkpoint.
    bool wal = false;
    bool fallback = false; // meant to be on disk, but only in memory
    // Outcome of the latest operation. A success sets it back to true but leaves the old text in
    // error.
    bool lastOk = true;
    std::string error;

    ~Impl() { closeDb(); }

    // Finalizes the statements before closing the connection and nulls every pointer, so it can
    // run again after a partial open or from the destructor. Finalizing a null statement does
    // nothing.
    void closeDb() {
        for (sqlite3_stmt** s : {&get, &put, &del, &clear}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        wal = false;
    }

    // The message belongs to the latest call on the connection, so read it before closeDb() or
    // another SQLite call.
    std::string dbMessage() const { return db ? sqlite3_errmsg(db) : "no database"; }

    bool fail(const std::string& what) {
        error = what + ": " + dbMessage();
        lastOk = false;
        return false;
    }
    bool succeed() {
        lastOk = true;
        return true;
    }

    // The low byte of an extended result code is its primary code: 267 & 0xff is 11,
    // SQLITE_CORRUPT. Locks, I/O errors and the like count as Failed, so a file that may be sound
    // is not moved away.
    static Setup classify(int rc) {
        int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Setup::Corrupt : Setup::Failed;
    }

    // Runs a statement to the end; first holds the first column of its first row.
    int exec(const char* sql, std::string* first = nullptr) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        bool seenRow = false;
        // SQLITE_OK from prepare enters the loop and SQLITE_ROW repeats it; SQLITE_DONE or an
        // error ends it. A failed prepare skips it and returns its own code.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW && !seenRow && first) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                *first = t ? reinterpret_cast<const char*>(t) : "";
            }
            seenRow = seenRow || rc == SQLITE_ROW;
        }
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Prepares the statements; a table of another shape fails here.
    int prepareAll() {
        struct {
            sqlite3_stmt** slot;
            const char* sql;
        } statements[] = {
            {&get, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&put, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
            {&del, "DELETE FROM prefs WHERE key = ?1"},
            {&clear, "DELETE FROM prefs"},
        };
        for (auto& s : statements) {
            int rc = sqlite3_prepare_v2(db, s.sql, -1, s.slot, nullptr);
            // Statements prepared before the failure stay in their slots, where closeDb()
            // finalizes them.
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    // Checks before it writes, so a file that is not ours is moved aside exactly as it was found.
    Setup setup(bool onDisk, std::string& why) {
        auto failed = [&](int rc, const char* step) {
            why = std::string(step) + ": " + dbMessage();
            return classify(rc);
        };
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        std::string result;
        // A sound database yields the single row "ok"; otherwise the first row describes a
        // problem. A file that is no database at all fails with a result code instead, which
        // classify() maps to Corrupt.
        int rc = exec("PRAGMA quick_check", &result);
        if (rc != SQLITE_OK) return failed(rc, "integrity check failed");
        if (result != "ok") {
            why = "integrity check failed: " + result;
            return Setup::Corrupt;
        }
        // exec() returns the count as text. A newly created empty file is a valid empty database,
        // so it gives "0" and gets its table further down.
        rc = exec("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &result);
        if (rc != SQLITE_OK) return failed(rc, "cannot read the schema");
        bool exists = result != "0";
        if (exists && (rc = prepareAll()) != SQLITE_OK) {
            Setup kind = failed(rc, "not a preference store");
            // Preparing against a missing column returns SQLITE_ERROR, which classify() would call
            // Failed; here it means a foreign prefs table, so the file is to be moved aside.
            return (rc & 0xff) == SQLITE_ERROR ? Setup::Corrupt : kind;
        }
        if (onDisk) {
            rc = exec("PRAGMA journal_mode=WAL", &result);
            if (rc != SQLITE_OK) return failed(rc, "cannot set the journal mode");
            wal = result == "wal";
            // WAL commits stay atomic with NORMAL; a rollback journal needs FULL for that.
            rc = exec(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
            if (rc != SQLITE_OK) return failed(rc, "cannot set synchronous");
        }
        if (!exists) {
            rc = exec(kSchema);
            if (rc != SQLITE_OK) return failed(rc, "cannot create the table");
            rc = prepareAll();
            if (rc != SQLITE_OK) return failed(rc, "cannot prepare the statements");
        }
        return Setup::Ok;
    }

    Setup openFile(std::string& why) {
        if (!createPrivateFile(file, why)) return Setup::Failed;
        // SQLITE_OPEN_CREATE is left out because createPrivateFile() has already made the file
        // with its private mode. NOMUTEX relies on the connection not being used by two threads at
        // once.
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            why = "cannot open '" + file.string() + "': " + dbMessage();
            closeDb();
            return classify(rc);
        }
        Setup s = setup(true, why);
        // Closing here lets open() rename the file and call this again with db null.
        if (s != Setup::Ok) closeDb();
        return s;
    }

    // Keeps the corrupt file (and its journals) for inspection under the first free "<name>.corrupt-<n>".
    bool moveAside(std::string& why) {
        std::error_code ec;
        fs::path target;
        // If ".corrupt-1" is taken, ".corrupt-2" is tried next. A stray "-wal" also rules a number
        // out, since it would end up paired with the wrong database.
        for (int n = 1;; ++n) {
            target = withSuffix(file, (".corrupt-" + std::to_string(n)).c_str());
            if (!fs::exists(target, ec) && !fs::exists(withSuffix(target, "-wal"), ec)) break;
        }
        // The database goes first: if this rename fails, nothing has moved and the journals still
        // match it.
        if (::rename(file.c_str(), target.c_str()) != 0) {
            why = "cannot move '" + file.string() + "' aside: " + std::strerror(errno);
            return false;
        }
        // The journals hold data belonging to the old database and must not stay beside the fresh
        // one under the same name.
        for (const char* journal : {"-wal", "-journal"})
            if (fs::exists(withSuffix(file, journal), ec))
                ::rename(withSuffix(file, journal).c_str(), withSuffix(target, journal).c_str());
        fs::remove(withSuffix(file, "-shm"), ec); // only an index of the WAL
        aside = target;
        return true;
    }

    void openMemory() {
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            closeDb();
            return;
        }
        std::string why;
        if (setup(false, why) != Setup::Ok) closeDb();
    }

    // An empty path returns before fallback can be set, so a store meant for memory still counts
    // as ok. A corrupt file gets one retry after the move; if that fails too, memory takes over.
    void open() {
        if (file.empty()) return openMemory();
        std::string why;
        Setup s = Setup::Failed;
        if (file.has_parent_path() && !ensureDir(file.parent_path()))
            why = "cannot create '" + file.parent_path().string() + "'";
        else
            s = openFile(why);
        if (s == Setup::Corrupt) {
            std::string moveWhy;
            if (moveAside(moveWhy)) {
                // Set even when the retry succeeds: ok() is then true while lastError() still
                // tells of the move.
                error = "'" + file.string() + "' was not a usable preference store (" + why +
                        "); moved it to '" + aside.string() + "' and started a fresh one";
                s = openFile(why);
                if (s != Setup::Ok) error += "; " + why;
            } else {
                why += "; " + moveWhy;
            }
        }
        if (s == Setup::Ok) return;
        if (error.empty()) error = why;
        // Never cleared afterwards, so ok() and save() keep returning false even when later writes
        // to memory succeed.
        fallback = true;
        lastOk = false;
        openMemory();
    }

    bool ready() {
        if (db) return true;
        error = "the preference store is not available";
        lastOk = false;
        return false;
    }

    void bindKey(sqlite3_stmt* s, std::string_view key) {
        // The length is passed because a view need not end in a zero byte, and SQLITE_TRANSIENT
        // makes SQLite copy the key before the call returns.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }

    // Looks a key up; calls onRow(kind, statement) when found. Returns false on a database error.
    template <class Fn> bool lookup(std::string_view key, Fn onRow) {
        if (!ready()) return false;
        bindKey(get, key);
        int rc = sqlite3_step(get);
        // onRow must read its columns now, as the reset ends the row. The key is the primary key,
        // so there is at most one.
        if (rc == SQLITE_ROW) onRow(sqlite3_column_int(get, 0), get);
        // Without the reset the statement would keep its read transaction open and could hold back
        // the checkpoint in save().
        sqlite3_reset(get);
        sqlite3_clear_bindings(get);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("cannot read '" + std::string(key) + "'");
        return succeed();
    }

    // Replaces kind and value together, so setInt() on a key that held a string changes its type.
    // No transaction is open, so the step commits by itself.
    template <class Bind> void store(std::string_view key, int kind, Bind bindValue) {
        if (!ready()) return;
        bindKey(put, key);
        sqlite3_bind_int(put, 2, kind);
        bindValue(put);
        int rc = sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        if (rc != SQLITE_DONE)
            fail("cannot write '" + std::string(key) + "'");
        else
            succeed();
    }

    void run(sqlite3_stmt* s, std::string_view key, const char* what) {
        if (!ready()) return;
        // Only the delete by key has a parameter to bind. Deleting an absent key also ends in
        // SQLITE_DONE and counts as success.
        if (s == del) bindKey(s, key);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE)
            fail(what);
        else
            succeed();
    }
};

Prefs::Prefs(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->open();
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Prefs::~Prefs() = default;

Prefs& Prefs::of(World& world) {
    if (auto* p = world.service<Prefs>()) return *p;
    const auto& dir = world.paths().dataDir();
    // An empty data folder must stay an empty path; joined with the file name it would put a store
    // in the working directory.
    return world.setService(std::make_unique<Prefs>(dir.empty() ? fs::path() : dir / kDefaultFileName));
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
    std::string out(defaultValue);
    impl_->lookup(key, [&](int kind, sqlite3_stmt* s) {
        if (kind != kString) return;
        // Reading bytes with their count keeps zero bytes inside a string. The pointer is null for
        // a zero-length value, hence the check below.
        const void* text = sqlite3_column_blob(s, 1);
        int bytes = sqlite3_column_bytes(s, 1);
        out.assign(text ? static_cast<const char*>(text) : "", static_cast<std::size_t>(bytes));
    });
    return out;
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
    int out = defaultValue;
    impl_->lookup(key, [&](int kind, sqlite3_stmt* s) {
        sqlite3_int64 v = sqlite3_column_int64(s, 1);
        // A stored integer outside the range of int gives the default instead of a truncated
        // number.
        if (kind == kInt && v >= INT_MIN && v <= INT_MAX) out = static_cast<int>(v);
    });
    return out;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    float out = defaultValue;
    impl_->lookup(key, [&](int kind, sqlite3_stmt* s) {
        if (kind == kFloat) out = static_cast<float>(sqlite3_column_double(s, 1));
    });
    return out;
}

void Prefs::setString(std::string_view key, std::string_view value) {
    impl_->store(key, kString, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void Prefs::setInt(std::string_view key, int value) {
    impl_->store(key, kInt, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

void Prefs::setFloat(std::string_view key, float value) {
    // A float widens to double exactly, so a finite value comes back unchanged from getFloat().
    impl_->store(key, kFloat, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

// True for a key of whatever kind. A database error also gives false, and only ok() tells the two
// apart.
bool Prefs::hasKey(std::string_view key) const {
    bool found = false;
    impl_->lookup(key, [&](int, sqlite3_stmt*) { found = true; });
    return found;
}

void Prefs::deleteKey(std::string_view key) {
    impl_->run(impl_->del, key, "cannot delete a key");
}

void Prefs::deleteAll() {
    impl_->run(impl_->clear, {}, "cannot delete the keys");
}

bool Prefs::save() {
    Impl& d = *impl_;
    if (!d.ready()) return false;
    if (d.fallback) {
        d.error = "the preference store is in memory only; '" + d.file.string() + "' could not be used";
        d.lastOk = false;
        return false;
    }
    // With a rollback journal every commit is already synced.
    if (!d.wal) return d.succeed();
    std::string busy;
    // With synchronous=NORMAL commits are not synced one by one; the checkpoint syncs the log and
    // copies it into the database. A blocked checkpoint is no error code but a 1 in the first
    // column, so both are tested.
    int rc = d.exec("PRAGMA wal_checkpoint(FULL)", &busy);
    if (rc != SQLITE_OK) return d.fail("cannot save the preferences");
    if (busy != "0") {
        d.error = "cannot save the preferences: the store is busy";
        d.lastOk = false;
        return false;
    }
    return d.succeed();
}

bool Prefs::ok() const {
    // The db test matters for an empty path: if the memory database cannot be opened, neither
    // fallback nor lastOk has changed.
    return !impl_->fallback && impl_->lastOk && impl_->db;
}

const std::string& Prefs::lastError() const {
    return impl_->error;
}

const std::filesystem::path& Prefs::movedAside() const {
    return impl_->aside;
}

const std::filesystem::path& Prefs::file() const {
    return impl_->file;
}

} // namespace engine
