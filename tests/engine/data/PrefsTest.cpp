/*
 * Runs the Prefs key-value store against real files on disk, covering typed values, deletion, file
 * modes, odd keys, damaged files and the store that belongs to a World. The fixture gives each
 * test its own temporary folder and a store path inside it where nothing exists yet. Tests of
 * persistence open one Prefs in an inner scope, let its destructor run, then open a second on the
 * same path and read back. The corruption tests run one body over several functions that each
 * leave a different bad file at that path.
 */
#include "engine/data/Prefs.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vrs-prefs-XXXXXX").string();
        // mkdtemp rewrites the six trailing X characters in place, so it needs the string's own
        // buffer, and dir_ can be taken from tmpl only after the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / Prefs::kDefaultFileName;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // st_mode also carries the file type. The mask drops it, so a regular file's 0100600 compares
    // equal to 0600.
    static unsigned modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    {
        Prefs p(file_);
        ASSERT_TRUE(p.ok()) << p.lastError();
        p.setString("name", "Ünïcode trainee ✓");
        p.setString("empty", "");
        // The explicit length keeps all three characters. Built from the bare literal, the view
        // would end at the NUL and hold just "a".
        p.setString("withNul", std::string_view("a\0b", 3));
        p.setInt("score", -42);
        p.setInt("max", 2147483647);
        p.setFloat("volume", 0.1f);
        p.setInt("overwritten", 1);
        p.setInt("overwritten", 2);
        EXPECT_TRUE(p.save()) << p.lastError();
    }
    Prefs p(file_);
    ASSERT_TRUE(p.ok()) << p.lastError();
    EXPECT_EQ(p.getString("name"), "Ünïcode trainee ✓");
    EXPECT_TRUE(p.hasKey("empty"));
    // The default differs from the stored value, so an empty string that was saved cannot be
    // confused with a key that is absent.
    EXPECT_EQ(p.getString("empty", "default"), "");
    EXPECT_EQ(p.getString("withNul"), std::string("a\0b", 3));
    EXPECT_EQ(p.getInt("score"), -42);
    EXPECT_EQ(p.getInt("max"), 2147483647);
    // Compared exactly: 0.1f has no exact binary form, so storage that dropped digits would show
    // up here.
    EXPECT_EQ(p.getFloat("volume"), 0.1f);
    EXPECT_EQ(p.getInt("overwritten"), 2);
    EXPECT_TRUE(p.movedAside().empty());
}

// A process that dies without closing the store keeps what it saved, and each committed set as well.
TEST_F(PrefsTest, ValuesSurviveAProcessThatDiesWithoutClosing) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports only through its exit code, 0 when save() succeeded and the store is still
    // ok. Leaving through _exit skips destructors and keeps the child from running on into
    // TearDown, which would delete the folder the parent still needs.
    if (child == 0) {
        auto* p = new Prefs(file_); // never destroyed: no close, no final checkpoint
        p->setInt("saved", 7);
        bool saved = p->save();
        // Set after save() and followed by no other save and no destructor, so the parent finds it
        // only if the setter's own write reaches the file.
        p->setString("afterSave", "kept");
        ::_exit(saved && p->ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only once WIFEXITED is true, hence the order. A child killed by a
    // signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Prefs p(file_);
    ASSERT_TRUE(p.ok()) << p.lastError();
    EXPECT_EQ(p.getInt("saved"), 7);
    EXPECT_EQ(p.getString("afterSave"), "kept");
}

TEST_F(PrefsTest, AKeyHoldsOneTypeAndOtherGettersReturnTheirDefault) {
    Prefs p(file_);
    p.setString("s", "5");
    p.setInt("i", 3);
    p.setFloat("f", 2.5f);

    // Getters do not convert between types: the text "5" read as an int gives the default 42, not
    // 5.
    EXPECT_EQ(p.getInt("s", 42), 42);
    EXPECT_EQ(p.getFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(p.getString("i", "d"), "d");
    EXPECT_EQ(p.getFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(p.getInt("f", -1), -1);
    EXPECT_EQ(p.getString("f", "d"), "d");
    EXPECT_EQ(p.getInt("missing", 11), 11);
    EXPECT_EQ(p.getString("missing", "m"), "m");
    EXPECT_FALSE(p.hasKey("missing"));

    p.setInt("s", 9); // setting another type replaces the value and its type
    EXPECT_EQ(p.getInt("s"), 9);
    EXPECT_EQ(p.getString("s", "gone"), "gone");
    EXPECT_TRUE(p.ok()) << p.lastError();
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    {
        Prefs p(file_);
        p.setInt("a", 1);
        p.setString("b", "x");
        p.setFloat("c", 1.0f);
        p.deleteKey("a");
        p.deleteKey("never-set"); // not an error
        EXPECT_FALSE(p.hasKey("a"));
        EXPECT_EQ(p.getInt("a", 5), 5);
        EXPECT_TRUE(p.hasKey("b"));
        EXPECT_TRUE(p.ok()) << p.lastError();
        EXPECT_TRUE(p.save());
    }
    {
        Prefs p(file_);
        EXPECT_FALSE(p.hasKey("a"));
        EXPECT_TRUE(p.hasKey("b"));
        p.deleteAll();
        EXPECT_FALSE(p.hasKey("b"));
        EXPECT_FALSE(p.hasKey("c"));
        p.setInt("afterClear", 1); // the store still works after deleteAll
        EXPECT_TRUE(p.save());
    }
    Prefs p(file_);
    EXPECT_FALSE(p.hasKey("b"));
    EXPECT_FALSE(p.hasKey("c"));
    EXPECT_EQ(p.getInt("afterClear"), 1);
}

TEST_F(PrefsTest, TheFileIsReadableByItsOwnerOnly) {
    {
        Prefs p(file_);
        p.setString("token", "secret");
        ASSERT_TRUE(p.ok()) << p.lastError();
        EXPECT_EQ(modeOf(file_), 0600u);
        // The write-ahead log holds the same data: it must be as private as the store.
        fs::path wal = file_.string() + "-wal";
        // This has to run while p is open, because SQLite normally deletes the log when the last
        // connection closes.
        ASSERT_TRUE(fileExists(wal));
        EXPECT_EQ(modeOf(wal), 0600u);
    }
    // An existing file with wider bits is narrowed when opened.
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    Prefs p(file_);
    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(p.getString("token"), "secret");

    // None of the three folders exists yet, so the constructor must create the whole chain before
    // it can open the file.
    fs::path nested = dir_ / "made" / "on" / "demand" / Prefs::kDefaultFileName;
    Prefs q(nested);
    EXPECT_TRUE(q.ok()) << q.lastError();
    EXPECT_EQ(modeOf(nested), 0600u);
}

TEST_F(PrefsTest, KeysAndValuesAreStoredLiterally) {
    // These keys have a meaning inside SQL if they are pasted into a statement or used as a
    // pattern: quotes end a literal, % and _ are LIKE wildcards, ?1 and :key are parameter names.
    // The empty key and the one with outer spaces must come back unchanged as well.
    const std::vector<std::string> keys{
        "x'); DROP TABLE prefs;--", "\"quoted\"", "a%", "a_", "?1", ":key", "", " spaced ", "Ünï\ncode"};
    {
        Prefs p(file_);
        for (auto& k : keys)
            p.setString(k, k + "'value");
        ASSERT_TRUE(p.ok()) << p.lastError();
        // As LIKE patterns, the stored "a%" would match both of these names and "a_" would match
        // "aX".
        EXPECT_FALSE(p.hasKey("a")); // no pattern matching on keys
        EXPECT_FALSE(p.hasKey("aX"));
        ASSERT_TRUE(p.save());
    }
    Prefs p(file_);
    ASSERT_TRUE(p.ok()) << p.lastError();
    for (auto& k : keys)
        EXPECT_EQ(p.getString(k, "<missing>"), k + "'value") << k;
    // Deletion matches exactly too. Treated as a pattern, "a%" would take "a_" with it.
    p.deleteKey("a%");
    EXPECT_TRUE(p.hasKey("a_"));
    EXPECT_FALSE(p.hasKey("a%"));
}

// One way to spoil a store: make receives the store's path and leaves a bad file there, and name
// labels the case in test names and failure messages.
struct CorruptCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as CorruptCase.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsCorruptTest : public PrefsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file_);
    // The bytes as the case left them, used to spoil the file again in round two and to check each
    // copy that was set aside.
    std::string before = *readFile(file_);
    // Round one expects the suffix ".corrupt-1". Round two puts the bad bytes over the working
    // store from round one and expects ".corrupt-2", so a name already taken is never reused. Each
    // round's Prefs is destroyed before the next overwrites the file.
    for (int n = 1; n <= 2; ++n) {
        if (n == 2) {
            ASSERT_TRUE(atomicWrite(file_, before)); // corrupt again: the first copy is kept
        }
        Prefs p(file_);
        fs::path aside = dir_ / (std::string(Prefs::kDefaultFileName) + ".corrupt-" + std::to_string(n));
        EXPECT_EQ(p.movedAside(), aside);
        EXPECT_NE(p.lastError().find(aside.string()), std::string::npos) << p.lastError();
        ASSERT_TRUE(fileExists(aside));
        EXPECT_TRUE(*readFile(aside) == before); // kept as it was, not deleted
        // Recovery is not a failure: lastError() tells where the old file went, yet ok() is true
        // and the store can be written.
        EXPECT_TRUE(p.ok()) << p.lastError();
        EXPECT_EQ(p.getInt("level", -1), -1);
        p.setInt("level", 3);
        EXPECT_EQ(p.getInt("level"), 3);
        EXPECT_TRUE(p.save());
        EXPECT_EQ(modeOf(file_), 0600u);
    }
    // The file now holds the good store from round two, so this opening moves nothing and reads
    // the 3 saved there.
    Prefs fresh(file_);
    EXPECT_TRUE(fresh.movedAside().empty());
    EXPECT_EQ(fresh.getInt("level"), 3);
}

// Writes 200 copies of a 15-character phrase, 3000 bytes that do not begin with an SQLite header.
void garbage(const fs::path& f) {
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += "not a database ";
    ASSERT_TRUE(atomicWrite(f, bytes));
}

// A real store whose table pages were overwritten.
void damagedPages(const fs::path& f) {
    {
        // The inner scope closes the store before its file is read, so the bytes loaded below come
        // from a finished database. The 400 values of 100 characters amount to 40,000 bytes, well
        // over the 12,288 the size check asks for.
        Prefs p(f);
        for (int i = 0; i < 400; ++i)
            p.setString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(p.save());
    }
    std::string bytes = *readFile(f);
    ASSERT_GT(bytes.size(), 4096u * 3);
    // The first 4096 bytes stay intact, SQLite's header among them, so the file still looks like a
    // database at its start. Multiplying the index by 31 varies the filler from byte to byte.
    for (std::size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    ASSERT_TRUE(atomicWrite(f, bytes));
}

// Another program's database under our name.
void foreignSchema(const fs::path& f) {
    // This file is valid SQLite and even has a table called prefs. Only its columns, id and blob,
    // are wrong, so the mismatch lies in the schema and not in the file format.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, blob BLOB)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsCorruptTest,
                         ::testing::Values(CorruptCase{"Garbage", garbage},
                                           CorruptCase{"DamagedPages", damagedPages},
                                           CorruptCase{"ForeignSchema", foreignSchema}),
                         [](const ::testing::TestParamInfo<CorruptCase>& i) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores and wants no
                             // duplicates.
                             return std::string(i.param.name);
                         });

TEST_F(PrefsTest, AnUnusablePathGivesDefaultsAndAnErrorWithoutTouchingIt) {
    // Unlike a corrupt file, a folder at this path is not moved aside: it stays where it is and
    // movedAside() is empty.
    ASSERT_TRUE(ensureDir(file_)); // a folder where the file should be
    Prefs p(file_);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.lastError().find(file_.string()), std::string::npos) << p.lastError();
    EXPECT_TRUE(p.movedAside().empty());
    EXPECT_TRUE(dirExists(file_));
    EXPECT_EQ(p.getInt("x", 4), 4);
    p.setInt("x", 5); // kept for the session
    EXPECT_EQ(p.getInt("x", 4), 5);
    // Values set in this state live in memory alone, so save() must answer false although getInt
    // has just returned the 5.
    EXPECT_FALSE(p.save());
    EXPECT_FALSE(p.ok());
}

TEST_F(PrefsTest, TheWorldsStoreLivesInItsDataFolder) {
    {
        WorldOptions options;
        options.paths = Paths(dir_, dir_);
        World w(options);
        Prefs& p = Prefs::of(w);
        EXPECT_EQ(&Prefs::of(w), &p);
        EXPECT_EQ(p.file(), file_);
        p.setInt("runs", 1);
        EXPECT_TRUE(p.save());
    }
    // The world and its store were destroyed at the end of the scope above, so this separate Prefs
    // reads what reached the file.
    EXPECT_EQ(Prefs(file_).getInt("runs"), 1);

    // Having no file is a normal mode, not an error: ok() and save() are both true here, whereas
    // an unusable path makes both false.
    World noData; // no data folder: memory only, and nothing written beside the tests
    Prefs& m = Prefs::of(noData);
    EXPECT_TRUE(m.file().empty());
    m.setString("k", "v");
    EXPECT_EQ(m.getString("k"), "v");
    EXPECT_TRUE(m.ok());
    EXPECT_TRUE(m.save());
}

} // namespace
