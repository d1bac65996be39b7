/*
 * Checks the catalogue records and the JSON helper through their public calls. Text goes through
 * ReadMasterData into a tree of primary categories, sub-categories and modules, the tests question
 * or change that tree, and WriteMasterData turns it back into text. Reading clears run-time flags
 * and skips unknown keys, while writing puts out the records as they stand, so a round trip is not
 * fully symmetrical. The later tests build records by hand to check type parsing, file
 * completeness, look-up order and derived names. The last one covers the wrapper object that
 * JsonHelper needs around a list.
 */
#include "app/AppTestUtil.h"
#include "engine/data/JsonRecord.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/JsonHelper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using vrs::test::FreshDir;
using vrs::test::writeText;

// The odd entries are deliberate: "futureKey", "unknown" and "moduleType" are not members of the
// file form, and both run-time flags are true, so the first two tests can tell what reading drops
// or resets. Several members, such as "description" and "bundleNames", are left out so that the
// writing test can show them appearing.
const char* kCatalogue = R"({
    "dataVersion": 3,
    "lastUpdate": 12,
    "clientID": "acme",
    "futureKey": {"nested": [1, 2]},
    "disclaimer": {"lastUpdate": 2, "contentUrl": "https://x/d.txt", "bodyText": "", "userAccepted": true},
    "primaryCategories": [
        {"title": "Roads", "categoryID": "roads", "listCategory": true, "subCategories": [
            {"title": "Signs", "categoryID": "signs", "color": [1, 0, 0], "modules": [
                {"title": "Main road", "moduleID": "main-road", "modTypeString": "vid360", "lastUpdate": 4,
                 "isQueued": true, "isDownloading": true, "moduleType": 1, "unknown": "x",
                 "moduleAssets": {"videoName": "road.mp4", "lastUpdate": 2}, "tags": ["a", "b"]}
            ]}
        ]}
    ],
    "languages": {"currentLanguage": "default", "lastUpdate": 1,
                  "languages": [{"languageName": "English", "iconName": "en.png", "version": 1}]}
})";

TEST(CatalogueRecords, ReadingTakesKnownKeysIgnoresOthersAndClearsTheRunTimeFlags) {
    std::string error, warnings;
    auto data = ReadMasterData(kCatalogue, &error, &warnings);
    ASSERT_TRUE(data) << error;
    // The fixture holds unknown keys, so an empty warning text also proves that such keys are
    // passed over silently.
    EXPECT_TRUE(warnings.empty()) << warnings;
    EXPECT_EQ(data->dataVersion, 3);
    EXPECT_EQ(data->clientID, "acme");
    EXPECT_TRUE(data->disclaimer.userAccepted);
    ASSERT_EQ(data->primaryCategories.size(), 1u);
    auto module = data->FindModuleByID("main-road");
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->isQueued);
    EXPECT_FALSE(module->isDownloading);
    // "moduleType" in the file is not a member of the file form: the text decides.
    EXPECT_EQ(module->moduleType, ModType::NotSet);
    // The accessor works the type out from modTypeString, here "vid360". Keep this after the check
    // of the plain field, which has to be seen before the accessor has had a chance to fill it.
    EXPECT_EQ(module->ModuleType(), ModType::Vid360);
    EXPECT_EQ(module->tags, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(data->languages.languages.size(), 1u);
    EXPECT_EQ(data->languages.languages[0].iconName, "en.png");
}

TEST(CatalogueRecords, WritingEmitsEveryMemberInDeclarationOrderAndTheTypeTextUnchanged) {
    auto data = ReadMasterData(kCatalogue);
    ASSERT_TRUE(data);
    auto module = data->FindModuleByID("main-road");
    // Resolves the type before saving, so that a derived value leaking into the output would show
    // up in the key list or in "modTypeString" below.
    module->ModuleType();
    module->isDownloading = true; // saved while downloading
    std::string text = WriteMasterData(*data);
    // The key lists below compare order as well as names, which works because engine::Json keeps
    // members in document order. A parser that sorted its keys would put "clientID" ahead of
    // "dataVersion".
    engine::Json j = engine::Json::parse(text);

    auto keys = [](const engine::Json& o) {
        std::vector<std::string> out;
        for (auto& [k, v] : o.items())
            out.push_back(k);
        return out;
    };
    EXPECT_EQ(keys(j), (std::vector<std::string>{"dataVersion", "lastUpdate", "clientID", "disclaimer",
                                                 "primaryCategories", "languages"}));
    EXPECT_EQ(keys(j["disclaimer"]),
              (std::vector<std::string>{"lastUpdate", "contentUrl", "bodyText", "userAccepted"}));
    auto& primary = j["primaryCategories"][0];
    // "description" is not in the fixture, yet it is expected here: a member is written even when
    // the input never set it.
    EXPECT_EQ(keys(primary), (std::vector<std::string>{"title", "categoryID", "description", "listCategory",
                                                       "subCategories"}));
    auto& sub = primary["subCategories"][0];
    EXPECT_EQ(keys(sub),
              (std::vector<std::string>{"title", "categoryID", "description", "color", "modules"}));
    auto& m = sub["modules"][0];
    // "moduleType" and "unknown" were in the input but are gone, and the derived type has not been
    // added.
    EXPECT_EQ(keys(m),
              (std::vector<std::string>{"title", "moduleID", "description", "modTypeString", "lastUpdate",
                                        "isQueued", "isDownloading", "moduleAssets", "tags"}));
    EXPECT_EQ(keys(m["moduleAssets"]),
              (std::vector<std::string>{"videoName", "videoBranches", "bundleNames", "lastUpdate"}));
    EXPECT_EQ(keys(j["languages"]), (std::vector<std::string>{"currentLanguage", "lastUpdate", "languages"}));
    // The text keeps the lower-case spelling of the input, although the type was resolved to
    // Vid360 before writing.
    EXPECT_EQ(m["modTypeString"], "vid360");
    // Writing does not filter the flag. It is the next read that resets it.
    EXPECT_EQ(m["isDownloading"], true);
    EXPECT_FALSE(j.contains("futureKey"));
    // Pretty-printed: one member per line.
    EXPECT_NE(text.find("\n    \"lastUpdate\": 12,\n"), std::string::npos) << text;

    // And back: the same document again, the run-time flag cleared.
    auto again = ReadMasterData(text);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->FindModuleByID("main-road")->isDownloading);
    // The first text was saved with this flag true and reading made it false, so it must be set
    // again before the two texts can match. "isQueued" needs no such step: the very first read had
    // already cleared it.
    again->FindModuleByID("main-road")->isDownloading = true;
    EXPECT_EQ(WriteMasterData(*again), text);
}

TEST(CatalogueRecords, TextThatIsNotACatalogueObjectGivesNoRecord) {
    // The first two texts do not parse at all. The last two are valid JSON, but their top level is
    // an array and a string instead of an object, and that is an error too.
    for (const char* text : {"", "{\"dataVersion\": ", "[1, 2]", "\"text\""}) {
        std::string error;
        EXPECT_FALSE(ReadMasterData(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A value of the wrong kind is reported; the rest is still read.
    std::string warnings;
    // Passing null for the error is allowed. The string "soon" stands where a number belongs,
    // which costs only that member and leaves the record usable.
    auto data = ReadMasterData(R"({"lastUpdate": "soon", "clientID": "acme"})", nullptr, &warnings);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->clientID, "acme");
    EXPECT_NE(warnings.find("lastUpdate"), std::string::npos) << warnings;
}

TEST(CatalogueRecords, ModuleTypeParsesAnyCaseAndNamesNothingAsNotSet) {
    struct Case {
        const char* text;
        ModType type;
    };
    // The whole text has to match a type name, ignoring case. "Vid" is only a prefix and "cgi "
    // has a trailing space, so both fall back to NotSet instead of being trimmed or completed.
    for (auto c : {Case{"cgi", ModType::CGI}, Case{"CGI", ModType::CGI}, Case{"Cgi", ModType::CGI},
                   Case{"VID2D", ModType::Vid2D}, Case{"vid360", ModType::Vid360},
                   Case{"multivid", ModType::MultiVid}, Case{"NotSet", ModType::NotSet},
                   Case{"", ModType::NotSet}, Case{"Vid", ModType::NotSet}, Case{"cgi ", ModType::NotSet}}) {
        Module m;
        m.modTypeString = c.text;
        EXPECT_EQ(m.ModuleType(), c.type) << c.text;
    }
    // NotSet is parsed again on every read.
    Module m;
    m.modTypeString = "notset";
    EXPECT_EQ(m.ModuleType(), ModType::NotSet);
    // The same object has already answered NotSet once. Had that answer been kept, the new text
    // would go unnoticed.
    m.modTypeString = "CGI";
    EXPECT_EQ(m.ModuleType(), ModType::CGI);
}

TEST(CatalogueRecords, HasAllFilesByTypeAndFilesPresent) {
    // One row describes a module and the files on disk. The type decides which names count:
    // bundles for CGI, bundles and branches for MultiVid, the video for the others.
    struct Case {
        const char* name;
        const char* type;
        const char* video;
        std::vector<std::string> bundles;
        std::vector<std::string> branches;
        // Names created in the data folder before the question is asked. They may differ from what
        // the module lists.
        std::vector<std::string> present;
        bool expected;
    };
    // Rows that expect false although the listed file is present are about the name itself: a name
    // with a path in it, or one belonging to the program, does not count. An .mp4 name is also
    // satisfied by a .webm file with the same stem, so "clip.mp4" is complete with only
    // "clip.webm" there.
    const Case cases[] = {
        {"cgi all bundles", "CGI", "", {"a.bundle", "b.bundle"}, {}, {"a.bundle", "b.bundle"}, true},
        {"cgi one missing", "CGI", "", {"a.bundle", "b.bundle"}, {}, {"a.bundle"}, false},
        // Nothing to play: never complete.
        {"cgi empty list", "CGI", "", {}, {}, {}, false},
        {"cgi ignores video", "CGI", "v.mp4", {"a.bundle"}, {}, {"a.bundle"}, true},
        // The branch videos are the module's content as much as its bundles.
        {"multivid without branches", "MultiVid", "", {"m.bundle"}, {"b1.mp4", "b2.mp4"}, {"m.bundle"}, false},
        {"multivid one branch missing", "MultiVid", "", {"m.bundle"}, {"b1.mp4", "b2.mp4"},
         {"m.bundle", "b1.mp4"}, false},
        {"multivid everything", "MultiVid", "", {"m.bundle"}, {"b1.mp4", "b2.mp4"},
         {"m.bundle", "b1.mp4", "b2.mp4"}, true},
        {"multivid no bundles", "MultiVid", "", {}, {"b1.mp4"}, {"b1.mp4"}, false},
        {"bundle names the preference store", "CGI", "", {"prefs.sqlite3"}, {}, {"prefs.sqlite3"}, false},
        {"video names the app data file", "Vid2D", "AppData.json", {}, {}, {"AppData.json"}, false},
        {"branch names a temporary", "MultiVid", "", {"m.bundle"}, {"temp"}, {"m.bundle", "temp"}, false},
        {"multivid bundle missing", "MultiVid", "", {"m.bundle"}, {"b1.mp4"}, {"b1.mp4"}, false},
        {"vid360 mp4 present", "Vid360", "clip.mp4", {}, {}, {"clip.mp4"}, true},
        {"vid360 webm twin", "Vid360", "clip.mp4", {}, {}, {"clip.webm"}, true},
        {"vid2d missing", "Vid2D", "clip.mp4", {}, {}, {"other.mp4"}, false},
        {"vid2d empty name", "Vid2D", "", {}, {}, {"clip.mp4"}, false},
        {"notset uses the video", "NotSet", "clip.webm", {}, {}, {"clip.webm"}, true},
        {"path name rejected", "Vid2D", "../clip.mp4", {}, {}, {"clip.mp4"}, false},
        {"bundle path rejected", "CGI", "", {"sub/a.bundle"}, {}, {"sub/a.bundle"}, false},
    };
    for (auto& c : cases) {
        // A new folder for each row keeps the files of one row from completing the next.
        FreshDir dir;
        std::filesystem::create_directories(dir / "data");
        for (auto& f : c.present)
            writeText(dir / "data" / f, "x");
        // Seen from the data folder, "../clip.mp4" leads to this existing file. A plain existence
        // check would therefore succeed, and only a check of the name gives the expected false.
        writeText(dir / "clip.mp4", "outside the data folder");
        Module m;
        m.modTypeString = c.type;
        m.moduleAssets.videoName = c.video;
        m.moduleAssets.bundleNames = c.bundles;
        m.moduleAssets.videoBranches = c.branches;
        // The folder is passed with its closing slash.
        EXPECT_EQ(m.HasAllFiles((dir / "data").string() + "/"), c.expected) << c.name;
    }
}

TEST(CatalogueRecords, FindModuleByIDTakesTheFirstInCatalogueOrder) {
    // "dup" occurs three times: twice in S2 and once in S3 under P2. The search passes S1 without
    // a match and stops at the first entry of S2, hence "first".
    auto data = ReadMasterData(R"({"primaryCategories": [
        {"title": "P1", "subCategories": [
            {"title": "S1", "modules": [{"moduleID": "other", "title": "o"}]},
            {"title": "S2", "modules": [{"moduleID": "dup", "title": "first"}, {"moduleID": "dup", "title": "same sub"}]}
        ]},
        {"title": "P2", "subCategories": [{"title": "S3", "modules": [{"moduleID": "dup", "title": "later"}]}]}
    ]})");
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->FindModuleByID("dup"));
    EXPECT_EQ(data->FindModuleByID("dup")->title, "first");
    // Asking the second primary category directly limits the search to its own modules, so the
    // earlier matches under P1 do not hide this one.
    EXPECT_EQ(data->primaryCategories[1]->FindModuleByID("dup")->title, "later");
    EXPECT_FALSE(data->FindModuleByID("DUP")); // exact comparison
    EXPECT_FALSE(data->FindModuleByID("none"));
    EXPECT_FALSE(MasterData{}.FindModuleByID("dup"));
}

TEST(CatalogueRecords, DerivedNamesAndTextColour) {
    // Only the ids are filled in, which shows that the names below derive from the id and not from
    // the title: "roads" gives "roads_title" and "roadsIcon.png".
    PrimaryCategory p;
    p.categoryID = "roads";
    SubCategory s;
    s.categoryID = "signs";
    Module m;
    m.moduleID = "main-road";
    EXPECT_EQ(p.TitleKey(), "roads_title");
    EXPECT_EQ(p.DescriptionKey(), "roads_description");
    EXPECT_EQ(p.iconName(), "roadsIcon.png");
    EXPECT_EQ(s.ThumbnailName(), "signs.jpg");
    EXPECT_EQ(s.BackgroundName(), "signsBackground.jpg");
    EXPECT_EQ(s.iconName(), "signsIcon.png");
    EXPECT_EQ(m.TitleKey(), "main-road_title");
    EXPECT_EQ(m.DescriptionKey(), "main-road_description");
    EXPECT_EQ(m.ThumbnailName(), "main-road.jpg");

    // The list holds red, green and blue. The fourth component of the result is 1 and does not
    // come from the list.
    s.color = {1, 0, 1};
    EXPECT_EQ(s.GetTextColor(), engine::Color(1, 0, 1, 1));
    s.color = {1}; // a short list gives 0 for the missing numbers
    EXPECT_EQ(s.GetTextColor(), engine::Color(1, 0, 0, 1));
}

TEST(JsonHelper, FixJSONWrapsABareArrayThatFromJsonReadsBack) {
    // This test uses JsonHelper without going through ReadMasterData, so it registers the record
    // types itself before the first conversion.
    registerCatalogueRecords();
    std::string bare =
        R"([{"languageName": "English", "version": 1}, {"languageName": "Deutsch", "version": 2}])";
    std::string fixed = JsonHelper::FixJSON(bare);
    // The wrapper is put around the text as it is. Spacing inside the array is preserved, so plain
    // string concatenation gives the expected result.
    EXPECT_EQ(fixed, "{\"Items\":" + bare + "}");
    auto items = JsonHelper::FromJson<Language>(fixed);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].languageName, "Deutsch");
    EXPECT_EQ(items[1].version, 2);

    std::string compact = JsonHelper::ToJson(items);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(JsonHelper::FromJson<Language>(compact).size(), 2u);
    std::string pretty = JsonHelper::ToJson(items, true);
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    EXPECT_EQ(JsonHelper::FromJson<Language>(pretty).size(), 2u);
    // An unwrapped array gives an empty list, not an error, so a caller that skips FixJSON gets no
    // items and no exception.
    EXPECT_TRUE(JsonHelper::FromJson<Language>(bare).empty()); // not a wrapper
}

} // namespace
