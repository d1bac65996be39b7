#include "engine/io/Files.h"
#include "engine/io/Paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

using namespace engine;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vrs-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void put(const fs::path& p, const std::string& bytes) { ASSERT_TRUE(atomicWrite(p, bytes)); }
    static unsigned modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    fs::path dir_;
};

struct NameCase {
    std::string name;
    bool ok;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.name);
}

class SafeFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeFileNameTest, AcceptsOnlyPlainNames) {
    const auto& c = GetParam();
    EXPECT_EQ(safeFileName(c.name), c.ok) << '"' << c.name << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileNameTest,
    ::testing::Values(NameCase{"AppData.json", true}, NameCase{"module 1.bundle", true},
                      NameCase{"été.mp4", true}, NameCase{".hidden", true}, NameCase{"a..b", true},
                      NameCase{std::string(255, 'x'), true}, NameCase{"", false}, NameCase{".", false},
                      NameCase{"..", false}, NameCase{"a/b", false}, NameCase{"a\\b", false},
                      NameCase{"/etc", false}, NameCase{"C:x", false}, NameCase{"z:", false},
                      NameCase{"a*b", false}, NameCase{"a?b", false},
                      // Read as a C string this would be "a".
                      NameCase{std::string("a\0b", 3), false}, NameCase{"\x01x", false},
                      NameCase{"line\nbreak", false}, NameCase{std::string(256, 'x'), false}));

struct RelCase {
    std::string relative;
    std::optional<std::string> expected; // relative to the base, or nothing when rejected
};
void PrintTo(const RelCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.relative);
}

class SafeRelativePathTest : public ::testing::TestWithParam<RelCase> {};

TEST_P(SafeRelativePathTest, JoinsPlainSegmentsUnderBase) {
    const auto& c = GetParam();
    const fs::path base = "/data/vrs";
    auto got = safeRelativePath(base, c.relative);
    if (c.expected) {
        ASSERT_TRUE(got.has_value()) << c.relative;
        EXPECT_EQ(*got, base / *c.expected);
    } else {
        EXPECT_FALSE(got.has_value()) << c.relative << " -> " << got->string();
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SafeRelativePathTest,
                         ::testing::Values(RelCase{"Localization/en.txt", "Localization/en.txt"},
                                           RelCase{"icons/a/b.png", "icons/a/b.png"},
                                           RelCase{"AppData.json", "AppData.json"},
                                           RelCase{"../x", std::nullopt}, RelCase{"a/../../x", std::nullopt},
                                           RelCase{"a//b", std::nullopt}, RelCase{"/abs", std::nullopt},
                                           RelCase{"a/./b", std::nullopt}, RelCase{"a\\b", std::nullopt},
                                           RelCase{"a/", std::nullopt}, RelCase{"", std::nullopt},
                                           RelCase{"C:/x", std::nullopt}, RelCase{"a/b*", std::nullopt}));

TEST_F(FilesTest, AtomicWriteCreatesAndReplaces) {
    fs::path p = dir_ / "AppData.json";
    std::string error;
    ASSERT_TRUE(atomicWrite(p, "first", &error)) << error;
    EXPECT_EQ(readFile(p), "first");
    ASSERT_TRUE(atomicWrite(p, std::string_view("sec\0nd", 6), &error)) << error;
    EXPECT_EQ(readFile(p), std::string("sec\0nd", 6));
    ASSERT_TRUE(atomicWrite(p, "", &error)) << error;
    EXPECT_EQ(readFile(p), "");
    EXPECT_EQ(listDir(dir_), std::vector<std::string>{"AppData.json"});
}

TEST_F(FilesTest, WriterOverloadWritesWhatTheWriterProduced) {
    fs::path p = dir_ / "SettingsData.json";
    ASSERT_TRUE(atomicWrite(p, [](std::ostream& os) {
        os << "{\"a\": " << 1 << "}";
        return true;
    }));
    EXPECT_EQ(readFile(p), "{\"a\": 1}");
}

TEST_F(FilesTest, FailingWriterLeavesOldFileAndNoTemporary) {
    fs::path p = dir_ / "AppData.json";
    put(p, "good content");
    const auto before = listDir(dir_);

    std::string error;
    EXPECT_FALSE(atomicWrite(
        p,
        [](std::ostream& os) {
            os << "half-writ";
            return false;
        },
        &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(p), "good content");
    EXPECT_EQ(listDir(dir_), before);

    error.clear();
    EXPECT_FALSE(atomicWrite(
        p,
        [](std::ostream& os) -> bool {
            os << "half-writ";
            throw std::runtime_error("disk on fire");
        },
        &error));
    EXPECT_NE(error.find("disk on fire"), std::string::npos) << error;
    EXPECT_EQ(readFile(p), "good content");
    EXPECT_EQ(listDir(dir_), before);
}

TEST_F(FilesTest, MissingFolderFailsWithoutCreatingAnything) {
    fs::path p = dir_ / "missing" / "AppData.json";
    std::string error;
    EXPECT_FALSE(atomicWrite(p, "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(listDir(dir_).empty());
    EXPECT_FALSE(atomicWrite(dir_ / "missing" / "f", "x", 0600, &error));
    EXPECT_TRUE(listDir(dir_).empty());
}

TEST_F(FilesTest, FailedRenameRemovesTheTemporary) {
    // A folder in the way makes the final rename fail after the temporary was written.
    fs::path p = dir_ / "target";
    ASSERT_TRUE(ensureDir(p / "inside"));
    std::string error;
    EXPECT_FALSE(atomicWrite(p, "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(listDir(dir_), std::vector<std::string>{"target"});
    EXPECT_EQ(listDir(p), std::vector<std::string>{"inside"});
}

TEST_F(FilesTest, ModeIsAppliedAndKeptOnRewrite) {
    fs::path secret = dir_ / "prefs.db";
    ASSERT_TRUE(atomicWrite(secret, "s", 0600, nullptr));
    EXPECT_EQ(modeOf(secret), 0600u);
    // Rewriting without a mode must not widen a private file.
    ASSERT_TRUE(atomicWrite(secret, "t"));
    EXPECT_EQ(modeOf(secret), 0600u);
    // An explicit mode replaces the old one.
    ASSERT_TRUE(atomicWrite(secret, "u", 0640, nullptr));
    EXPECT_EQ(modeOf(secret), 0640u);
}

TEST_F(FilesTest, NewFilesDefaultTo0644) {
    mode_t old = ::umask(022);
    fs::path p = dir_ / "plain.txt";
    bool ok = atomicWrite(p, "x");
    ::umask(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modeOf(p), 0644u);
}

TEST(TempNameBeside, SameFolderWithRandomSuffix) {
    fs::path p = "/data/vrs/AppData.json";
    fs::path a = tempNameBeside(p);
    fs::path b = tempNameBeside(p);
    EXPECT_EQ(a.parent_path(), p.parent_path());
    std::string name = a.filename().string();
    const std::string prefix = "AppData.json.tmp-";
    ASSERT_EQ(name.size(), prefix.size() + 6) << name;
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    for (char c : name.substr(prefix.size()))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
    EXPECT_NE(a, b);
}

TEST_F(FilesTest, ReadAndQueryMissingOrWrongKind) {
    EXPECT_EQ(readFile(dir_ / "none"), std::nullopt);
    EXPECT_EQ(readFile(dir_), std::nullopt);
    EXPECT_FALSE(fileExists(dir_));
    EXPECT_TRUE(dirExists(dir_));
    EXPECT_EQ(fileSize(dir_ / "none"), std::nullopt);

    put(dir_ / "f", "12345");
    EXPECT_TRUE(fileExists(dir_ / "f"));
    EXPECT_FALSE(dirExists(dir_ / "f"));
    EXPECT_EQ(fileSize(dir_ / "f"), 5u);
}

TEST_F(FilesTest, EnsureDirCreatesParentsAndFailsOverAFile) {
    EXPECT_TRUE(ensureDir(dir_ / "a" / "b" / "c"));
    EXPECT_TRUE(dirExists(dir_ / "a" / "b" / "c"));
    EXPECT_TRUE(ensureDir(dir_ / "a")); // already there
    put(dir_ / "file", "x");
    EXPECT_FALSE(ensureDir(dir_ / "file"));
    EXPECT_FALSE(ensureDir(dir_ / "file" / "sub"));
}

TEST_F(FilesTest, RemoveFileRemovesFilesButNotFolders) {
    put(dir_ / "f", "x");
    EXPECT_TRUE(removeFile(dir_ / "f"));
    EXPECT_FALSE(fileExists(dir_ / "f"));
    EXPECT_TRUE(removeFile(dir_ / "f")); // nothing there is success
    ASSERT_TRUE(ensureDir(dir_ / "d"));
    EXPECT_FALSE(removeFile(dir_ / "d"));
    EXPECT_TRUE(dirExists(dir_ / "d"));
}

TEST_F(FilesTest, ListDirSortsFilesAndFolders) {
    put(dir_ / "b.txt", "x");
    put(dir_ / "A.txt", "x");
    put(dir_ / ".hidden", "x");
    ASSERT_TRUE(ensureDir(dir_ / "c"));
    EXPECT_EQ(listDir(dir_), (std::vector<std::string>{".hidden", "A.txt", "b.txt", "c"}));
    EXPECT_TRUE(listDir(dir_ / "missing").empty());
    EXPECT_TRUE(listDir(dir_ / "b.txt").empty());
}

// Sets environment variables for one test and puts the old values back afterwards.
class PathsTest : public FilesTest {
protected:
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        FilesTest::TearDown();
    }
    void setEnv(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

struct DataDirCase {
    const char* label;
    std::string option;
    const char* xdg; // nullptr: unset
    const char* home;
    std::string expected;
};

class DataDirTest : public PathsTest, public ::testing::WithParamInterface<DataDirCase> {};

TEST_P(DataDirTest, PicksTheFirstSource) {
    const auto& c = GetParam();
    setEnv("XDG_DATA_HOME", c.xdg);
    setEnv("HOME", c.home);
    EXPECT_EQ(Paths::resolve(c.option).dataDir(), fs::path(c.expected)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataDirTest,
    ::testing::Values(DataDirCase{"option", "/opt/d", "/xdg", "/home/u", "/opt/d"},
                      DataDirCase{"xdg", "", "/xdg", "/home/u", "/xdg/vrsafety"},
                      DataDirCase{"empty xdg", "", "", "/home/u", "/home/u/.local/share/vrsafety"},
                      DataDirCase{"no xdg", "", nullptr, "/home/u", "/home/u/.local/share/vrsafety"},
                      DataDirCase{"nothing", "", nullptr, nullptr, "./vrsafety-data"}),
    [](const auto& info) {
        std::string n = info.param.label;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(PathsTest, AssetsFromEnvironmentOnlyWhenItIsAFolder) {
    setEnv("VRS_ASSETS", dir_.c_str());
    EXPECT_EQ(Paths::findAssetsDir(), dir_);
    EXPECT_EQ(Paths::resolve().assetsDir(), dir_);

    fs::path missing = dir_ / "missing";
    setEnv("VRS_ASSETS", missing.c_str());
    fs::path found = Paths::findAssetsDir();
    EXPECT_NE(found, missing);
    EXPECT_EQ(found.filename(), "assets");
}

TEST_F(PathsTest, EnsureDataDirCreatesIt) {
    Paths paths(dir_ / "data" / "nested", dir_);
    EXPECT_EQ(paths.data("AppData.json"), dir_ / "data" / "nested" / "AppData.json");
    EXPECT_TRUE(paths.ensureDataDir());
    EXPECT_TRUE(dirExists(dir_ / "data" / "nested"));
}

} // namespace
