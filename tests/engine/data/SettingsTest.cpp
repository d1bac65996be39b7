/*
 * Checks how Settings combines JSON defaults, later settings files and direct overrides, and how
 * values are read back by type. Several tests call loadLayers first, which writes a defaults file
 * and a second file into a temporary folder and loads them in that order. A later file replaces
 * earlier file values, while anything given through set or setJson stays on top even if a file is
 * loaded afterwards. A table of bad files checks that a failed load leaves the previous values
 * alone. The describe tests check that printed output is masked while the getters still return the
 * real values.
 */
#include "engine/data/Settings.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vrs-settings-XXXXXX").string();
        // mkdtemp fills in the X characters inside tmpl itself, so dir_ must be assigned after it.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Returns the path so that a call can sit directly inside loadFile or loadDefaults. Writing
    // the same name twice in one test replaces the first file.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        EXPECT_TRUE(atomicWrite(p, text));
        return p;
    }
    // Defaults, then a settings file over them.
    void loadLayers(Settings& s) {
        // The second file overlaps the first on ContentUrl and debugKeys, adds LmsService, and
        // says nothing of requestTimeoutSeconds and region, so each kind of merge is present. A
        // failed ASSERT here leaves only this helper, and the calling test goes on.
        std::string error;
        ASSERT_TRUE(s.loadDefaults(write("defaults.json", R"({"ContentUrl": "", "requestTimeoutSeconds": 5,
            "debugKeys": false, "region": "eu"})"),
                                   &error))
            << error;
        ASSERT_TRUE(s.loadFile(write("site.json", R"({"ContentUrl": "https://file.example/store",
            "debugKeys": true, "LmsService": {"id": "svc-1", "retries": 3}})"),
                               &error))
            << error;
    }
    fs::path dir_;
};

TEST_F(SettingsTest, ShippedDefaults) {
    Settings s;
    std::string error;
    // Loads the real defaults file from the assets folder, so a change to one of the values
    // checked below must be made here as well.
    ASSERT_TRUE(s.loadDefaults(Paths::findAssetsDir() / Settings::kDefaultsFileName, &error)) << error;
    EXPECT_TRUE(s.has("ContentUrl"));
    EXPECT_EQ(s.getString("ContentUrl", "unset"), ""); // empty: the embedded demo store
    EXPECT_EQ(s.getInt("requestTimeoutSeconds"), 5);
    // The default passed is the opposite of the expected value, so the check cannot pass through a
    // missing key. The next line does the same the other way round.
    EXPECT_FALSE(s.getBool("debugKeys", true));
    EXPECT_TRUE(s.getBool("isUsingAndroidDownloads", false));
}

TEST_F(SettingsTest, AFileReplacesOnlyTheKeysItHasAndKeepsItsOwn) {
    Settings s;
    loadLayers(s);
    EXPECT_EQ(s.getString("ContentUrl"), "https://file.example/store");
    EXPECT_TRUE(s.getBool("debugKeys"));
    EXPECT_EQ(s.getInt("requestTimeoutSeconds"), 5); // not in the file: the default stays
    EXPECT_EQ(s.getString("region"), "eu");
    ASSERT_TRUE(s.has("LmsService")); // unknown to the defaults, kept for the module that reads it
    EXPECT_EQ(s.getJson("LmsService")["id"], "svc-1");
    // Keys are listed in the order they first appeared. ContentUrl was replaced by the second file
    // yet keeps its first place, and the new LmsService goes to the end.
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"ContentUrl", "requestTimeoutSeconds", "debugKeys",
                                                  "region", "LmsService"}));

    std::string error;
    ASSERT_TRUE(s.loadFile(write("later.json", R"({"region": "us"})"), &error)) << error;
    EXPECT_EQ(s.getString("region"), "us"); // a later file wins
    EXPECT_EQ(s.getString("ContentUrl"), "https://file.example/store");
}

TEST_F(SettingsTest, CommandLineOverridesWinOverFileAndDefaults) {
    Settings s;
    loadLayers(s);
    s.set("ContentUrl", "file:///srv/store");
    s.set("requestTimeoutSeconds", "12"); // options arrive as text
    s.set("debugKeys", "false");
    // This is a top-level key, separate from the retries of 3 nested inside LmsService.
    s.setJson("retries", Json(4));
    EXPECT_EQ(s.getString("ContentUrl"), "file:///srv/store");
    // The text "12" reads as the number 12, and below "false" reads as a boolean. The default of
    // true shows that the text was understood and not skipped.
    EXPECT_EQ(s.getInt("requestTimeoutSeconds"), 12);
    EXPECT_FALSE(s.getBool("debugKeys", true));
    EXPECT_EQ(s.getInt("retries"), 4);

    // A file loaded after the overrides does not beat them.
    std::string error;
    ASSERT_TRUE(s.loadFile(write("late.json", R"({"ContentUrl": "https://late"})"), &error)) << error;
    EXPECT_EQ(s.getString("ContentUrl"), "file:///srv/store");
}

TEST_F(SettingsTest, TypedGettersGiveTheDefaultForAnotherKind) {
    Settings s;
    s.setJson("text", Json("abc"));
    s.setJson("fraction", Json(5.5));
    s.setJson("whole", Json(5.0));
    s.setJson("huge", Json(3000000000LL));
    s.setJson("flag", Json(true));
    s.setJson("list", Json::array({1}));
    s.set("floatText", "2.5");
    EXPECT_EQ(s.getInt("text", -1), -1);
    // A number reads as an int only if it is whole and fits: 5.5 gives the default, 5.0 gives 5,
    // and 3000000000 is above 2147483647, so it gives the default and does not wrap. A boolean
    // does not count as a number.
    EXPECT_EQ(s.getInt("fraction", -1), -1);
    EXPECT_EQ(s.getInt("whole", -1), 5);
    EXPECT_EQ(s.getInt("huge", -1), -1);
    EXPECT_EQ(s.getInt("flag", -1), -1);
    EXPECT_EQ(s.getFloat("fraction"), 5.5f);
    EXPECT_EQ(s.getFloat("floatText"), 2.5f);
    EXPECT_EQ(s.getFloat("text", 1.0f), 1.0f);
    // Conversion does not run the other way: a stored number or list is not turned into text.
    EXPECT_EQ(s.getString("fraction", "d"), "d");
    EXPECT_EQ(s.getString("list", "d"), "d");
    EXPECT_TRUE(s.getBool("text", true));
    EXPECT_FALSE(s.getBool("missing"));
    // A missing key gives a null JSON value, so callers can test the result without asking has()
    // first.
    EXPECT_TRUE(s.getJson("missing").is_null());
}

// One file that must be refused: text is its content, and why is a fragment the error message has
// to contain.
struct BadFile {
    const char* name;
    std::string text; // "<none>": no file at all
    std::string why;
};
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class SettingsBadFileTest : public SettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SettingsBadFileTest, IsAnErrorNamingTheFileAndChangesNothing) {
    const auto& c = GetParam();
    Settings s;
    loadLayers(s);
    fs::path file = c.text == "<none>" ? dir_ / "absent.json" : write("bad.json", c.text);
    std::string error;
    EXPECT_FALSE(s.loadFile(file, &error));
    // The message must name the file in quotes as well as the reason, so that someone with several
    // settings files knows which one to mend.
    EXPECT_NE(error.find("settings file '" + file.string() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(s.getString("ContentUrl"), "https://file.example/store");

    // A fresh object shows that a failed load leaves no keys behind. The truncated case has a
    // complete ContentUrl entry before the break, which a loader that stored keys while parsing
    // would have kept.
    Settings d;
    EXPECT_FALSE(d.loadDefaults(file, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(d.keys().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsBadFileTest,
                         ::testing::Values(BadFile{"Missing", "<none>", "cannot be read"},
                                           BadFile{"Truncated", "{\n  \"ContentUrl\": \"x\",\n",
                                                   "is not valid JSON: parse error at line 3"},
                                           BadFile{"Empty", "", "is not valid JSON"},
                                           BadFile{"TopLevelArray", R"([{"ContentUrl": "x"}])",
                                                   "must hold a JSON object, found array"},
                                           BadFile{"Comment", "// settings\n{}", "is not valid JSON"}),
                         [](const ::testing::TestParamInfo<BadFile>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(SettingsTest, SecretKeysAreRecognisedInAnyCase) {
    struct Case {
        const char* key;
        bool secret;
    };
    // The telling word stands at the end of most of these names but at the start of KEYMATERIAL,
    // with and without capitals.
    const Case cases[] = {{"adminPassword", true}, {"ClientSecret", true}, {"apiKey", true},
                          {"KEYMATERIAL", true},   {"authtoken", true},    {"RefreshToken", true},
                          {"ContentUrl", false},   {"region", false},      {"requestTimeoutSeconds", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Settings::isSecretKey(c.key), c.secret) << c.key;
}

TEST_F(SettingsTest, DescribeMasksSecretsAtAnyDepth) {
    Settings s;
    loadLayers(s);
    std::string error;
    // The values to hide sit at four kinds of place: at the top level, inside an object, in a list
    // under a matching key, and in an object within a list.
    ASSERT_TRUE(
        s.loadFile(write("secrets.json", R"({"adminPassword": "hunter2", "EncryptionKey": "k3y-material",
        "SignIn": {"clientSecret": "s3cr3t", "endpoint": "https://signin.example", "tokens": ["t0ken"]},
        "accounts": [{"name": "trainee", "password": "pw-in-list"}], "unsetToken": ""})"),
                   &error))
        << error;
    // An override must be masked in the same way as a value from a file.
    s.set("sessionToken", "from-command-line");

    std::string text = s.describe();
    // Searching the raw text finds a leaked value wherever it stands. The parsed copy below then
    // checks that the rest of the structure survived.
    for (const char* secret :
         {"hunter2", "k3y-material", "s3cr3t", "t0ken", "pw-in-list", "from-command-line"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " shown in\n" << text;
    Json shown = Json::parse(text);
    // The mask is eight asterisks for a seven-character value, so the output does not give away
    // the length.
    EXPECT_EQ(shown["adminPassword"], "********");
    // Masking goes by key at each level: the SignIn object stays readable apart from the members
    // whose own names match.
    EXPECT_EQ(shown["SignIn"]["endpoint"], "https://signin.example");
    EXPECT_EQ(shown["accounts"][0]["name"], "trainee");
    EXPECT_EQ(shown["unsetToken"], ""); // unset stays visible as unset
    EXPECT_EQ(shown["ContentUrl"], "https://file.example/store");
    EXPECT_EQ(shown["requestTimeoutSeconds"], 5);
    // Reading is not masked: the modules that use key material get it.
    EXPECT_EQ(s.getString("adminPassword"), "hunter2");
}

TEST_F(SettingsTest, EachWorldHasItsOwn) {
    // Both worlds are alive at once, so a value kept in one shared place would show up in b as
    // well.
    World a, b;
    Settings::of(a).set("ContentUrl", "a");
    EXPECT_EQ(&Settings::of(a), &Settings::of(a));
    EXPECT_EQ(Settings::of(a).getString("ContentUrl"), "a");
    EXPECT_FALSE(Settings::of(b).has("ContentUrl"));
}

} // namespace
