/*
 * Runs the language manager against real folders and a loopback server, and judges it by what it
 * holds in memory, what it writes and what it fetches. The merge table starts a manager for each
 * pairing of a local and a served language list. CatalogueSwitch starts in English, and its tests
 * then switch languages and read the saved files back: the choice must be stored, the translated
 * catalogue texts must not. The last two tests call the manager without its start-up, for fetching
 * single strings and for building language buttons.
 */
#include "media/localisation/LocalizationManager.h"

#include "engine/data/JsonRecord.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "library/controllers/LibraryController.h"
#include "platform/catalogue/CatalogueSourceTexts.h"
#include "tests/media/localisation/LanguageFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace vrs::test;

// A missing file and one that cannot be read both give nullopt, so a caller that needs a list must
// check the result or know that one was saved.
std::optional<LanguageDictionary> savedList(const LanguageWorld& w) {
    if (!w.hasData("Localization/Languages.json")) return std::nullopt;
    LanguageDictionary list;
    if (!engine::readRecord(list, w.dataText("Localization/Languages.json"))) return std::nullopt;
    return list;
}

// Keeps the order of the list, so the merge table also checks that the saved languages stand in
// the server's order.
std::vector<std::string> namesAndVersions(const LanguageDictionary& list) {
    std::vector<std::string> out;
    for (auto& l : list.languages)
        out.push_back(l.languageName + ":" + std::to_string(l.version));
    return out;
}

// An absent local or server list means that no file is written on that side, which is not the same
// as a list with an empty current language.
struct MergeCase {
    const char* name;
    std::optional<std::string> local;  // the data folder's list
    std::optional<std::string> server; // the store's list
    bool reachable = true;
    std::vector<std::string> files; // in the data folder's Localization/
    // Expected:
    std::string current; // the language in use; empty: none
    // Unset means that the manager must not save: a local list has to stay byte for byte as it
    // was, and without one no file may appear.
    std::optional<std::string> savedCurrent;
    std::vector<std::string> savedLanguages; // name:version
    std::vector<std::string> deleted;
    std::vector<std::string> logs;
};

std::vector<MergeCase> mergeCases() {
    // es and es2 differ only in their version, which makes the server's Spanish newer.
    // LatinSpanish ends in the name of another language, so matching file names by their ending
    // alone would hit it too.
    const LangSpec en{"English", "English.png", 1}, es{"Spanish", "Spanish.png", 1},
        es2{"Spanish", "Spanish.png", 2}, fr{"French", "French.png", 1}, de{"German", "German.png", 1},
        latin{"LatinSpanish", "Latin.png", 1};
    // When Spanish gets newer, only the first two may go. Main_LatinSpanish.txt belongs to another
    // language, and intro_Spanish.wav is a sound, not a dictionary.
    const std::vector<std::string> spanishFiles = {"Main_Spanish.txt", "AppData_Spanish.txt",
                                                   "Main_English.txt", "Main_LatinSpanish.txt",
                                                   "intro_Spanish.wav"};
    // clang-format off
    return {
        {"a newer Spanish on the server deletes only Spanish dictionaries; the local choice stays",
         languageList("Spanish", {en, es, latin}), languageList("default", {en, es2, latin}), true, spanishFiles,
         "Spanish", "Spanish", {"English:1", "Spanish:2", "LatinSpanish:1"},
         {"Main_Spanish.txt", "AppData_Spanish.txt"}, {"Found old content for: Spanish", "deleting file: "}},
        {"a language new on the server deletes nothing",
         languageList("English", {en}), languageList("default", {en, fr}), true, {"Main_English.txt"},
         "English", "English", {"English:1", "French:1"}, {}, {}},
        {"a language the server no longer lists deletes nothing",
         languageList("German", {en, de}), languageList("default", {en}), true, {"Main_German.txt"},
         "English", "German", {"English:1"}, {}, {"starting in English"}},
        {"an empty local choice leaves the server's",
         languageList("", {en, fr}), languageList("French", {en, fr}), true, {},
         "French", "French", {"English:1", "French:1"}, {}, {}},
        {"no choice yet starts in English",
         std::nullopt, languageList("default", {fr, en}), true, {},
         "English", "default", {"French:1", "English:1"}, {}, {"names no language \"default\"; starting in English"}},
        {"no choice and no English starts in the first",
         std::nullopt, languageList("default", {fr, de}), true, {},
         "French", "default", {"French:1", "German:1"}, {}, {"starting in French"}},
        {"names that could choose a path drop their language",
         std::nullopt,
         languageList("default", {en, {"../Spanish", "s.png", 1}, {"Klingon", "../k.png", 1}, {"", "e.png", 1}}),
         true, {}, "English", "default", {"English:1"}, {},
         {"the language \"../Spanish\"", "the language \"Klingon\"", "the language \"\""}},
        {"an unreachable store keeps the local list unsaved",
         languageList("Spanish", {en, es}), languageList("default", {en, es2}), false, {"Main_Spanish.txt"},
         "Spanish", std::nullopt, {}, {}, {}},
        {"a reachable store without a list keeps the local list unsaved",
         languageList("Spanish", {en, es}), std::nullopt, true, {"Main_Spanish.txt"},
         "Spanish", std::nullopt, {}, {}, {}},
        {"no list at all: no language",
         std::nullopt, std::nullopt, true, {},
         "", std::nullopt, {}, {}, {"no language list"}},
    };
    // clang-format on
}

TEST(LocalizationManager, LanguageListMergeTable) {
    for (const auto& c : mergeCases()) {
        // A fresh world for each case, so files, settings and log lines of one cannot satisfy or
        // upset the next.
        LanguageWorld w;
        if (c.local) w.data("Localization/Languages.json", *c.local);
        if (c.server) w.store("Localization/Languages.json", *c.server);
        for (auto& f : c.files)
            w.data("Localization/" + f, f == "intro_Spanish.wav" ? wavBytes(0.1) : "k :: v;;\r\n");
        // The catalogue is initialised while the store's address is still right, so a case with an
        // unreachable store affects only the language manager's start-up.
        ASSERT_TRUE(w.initializeCatalogue()) << c.name;
        // The server keeps running but has nothing below this prefix, not even the catalogue
        // template. That sets the case apart from a reachable store that merely lacks a language
        // list.
        if (!c.reachable) engine::Settings::of(w.world).set("ContentUrl", w.server.url("/files/missing/"));
        ASSERT_TRUE(w.startManager()) << c.name;
        auto& m = w.manager();

        // No language at all is compared as an empty name, matching the empty current of the
        // table.
        EXPECT_EQ(m.currentLanguage ? m.currentLanguage->languageName : "", c.current) << c.name;
        EXPECT_EQ(m.managerIsReady, !c.current.empty()) << c.name;
        if (c.current.empty()) {
            EXPECT_TRUE(m.sceneLocalizationEnded) << c.name;
        }
        auto saved = savedList(w);
        if (c.savedCurrent) {
            ASSERT_TRUE(saved) << c.name;
            EXPECT_EQ(saved->currentLanguage, *c.savedCurrent) << c.name;
            EXPECT_EQ(namesAndVersions(*saved), c.savedLanguages) << c.name;
        } else if (c.local) {
            // Compares the raw text, so a rewrite with the same languages but another layout or
            // time would be noticed.
            EXPECT_EQ(w.dataText("Localization/Languages.json"), *c.local) << c.name;
        } else {
            EXPECT_FALSE(saved) << c.name;
        }
        // Looks at the files that must stay as well as those that must go, so deleting too much
        // fails the case just as deleting too little does.
        for (auto& f : c.files) {
            bool gone = std::find(c.deleted.begin(), c.deleted.end(), f) != c.deleted.end();
            EXPECT_EQ(w.hasData("Localization/" + f), !gone) << c.name << ": " << f;
        }
        for (auto& text : c.logs)
            EXPECT_TRUE(w.logged(text)) << c.name << ": " << text;
    }
}

// A world-space library that notes when its root menu is started.
class NotingLibrary : public LibraryController {
public:
    std::vector<double> rootMenuStarts;
    // Does not call the base version, so a start is only noted. World time is used because it
    // advances with the stepped frames, which makes delays comparable however fast the test runs.
    void StartRootMenu() override { rootMenuStarts.push_back(world().time().timeAsDouble()); }
};

// The dictionaries are uneven on purpose of the checks: Spanish has no yard_description, and
// French has only road_title. Keys are made of the category or module ID and the field, such as
// "safety_title".
struct CatalogueSwitch : LanguageWorld {
    NotingLibrary* library = nullptr;
    CatalogueSwitch() {
        store("Localization/Languages.json", languageList("English", {{"English", "English.png"},
                                                                      {"Spanish", "Spanish.png"},
                                                                      {"French", "French.png"}}));
        store("Localization/AppData_Spanish.txt", dictionary({{"safety_title", "Seguridad"},
                                                              {"scenes_title", "Escenas"},
                                                              {"road_title", "Carretera"},
                                                              {"road_description", "Cruzar la carretera"},
                                                              {"yard_title", "Patio"}}));
        store("Localization/AppData_French.txt", dictionary({{"road_title", "Route"}}));
        EXPECT_TRUE(initializeCatalogue());
        EXPECT_TRUE(startManager());
        // Added once the start-up is over, so root menu starts from before that point are not in
        // its list.
        library = &scene.createObject("Library").addComponent<NotingLibrary>();
    }
    // Looks the module up anew on each call, because the catalogue can be read again between two
    // checks and an older pointer would show the old texts.
    ModulePtr module(const char* id) { return dm().localData->FindModuleByID(id); }
    const PrimaryCategory& primary() { return *dm().localData->primaryCategories.at(0); }
    // Needs a saved language list, which the start-up in the constructor has written from the
    // served one. The ready flag does not say for which language, so the wait also asks for the
    // new name in the saved file.
    bool switchTo(const std::string& name) {
        Language l;
        l.languageName = name;
        manager().startRoutine(manager().SetLanguage(l));
        return stepUntil(
            [&] { return manager().LocalizedAppDataIsReady && savedList(*this)->currentLanguage == name; });
    }
};

TEST(LocalizationManager, SwitchingTranslatesTheCatalogueAndSavesTheChoiceButNeverTheTranslation) {
    CatalogueSwitch w;
    EXPECT_EQ(w.module("road")->title, "road title");
    ASSERT_TRUE(w.switchTo("Spanish"));
    EXPECT_EQ(w.count("Set LanguageSpanish"), 1);
    EXPECT_EQ(w.primary().title, "Seguridad");
    EXPECT_EQ(w.primary().description, "All of it"); // category descriptions are not translated
    EXPECT_EQ(w.primary().subCategories.at(0)->title, "Escenas");
    EXPECT_EQ(w.module("road")->title, "Carretera");
    EXPECT_EQ(w.module("road")->description, "Cruzar la carretera");
    EXPECT_EQ(w.module("yard")->title, "Patio");
    EXPECT_EQ(w.module("yard")->description, "yard description"); // no key: as it was
    // One switch restarts the root menu once, so the library shows the new titles without being
    // rebuilt twice.
    EXPECT_EQ(w.library->rootMenuStarts.size(), 1u);

    // Any save of the catalogue writes the source texts.
    ASSERT_TRUE(w.dm().SaveJsonToFile("AppData.json", *w.dm().localData));
    // Both searches matter: the source text must be there and the translation must not. A saved
    // translation would be taken for the source text when the file is read again.
    const std::string saved = w.dataText("AppData.json");
    EXPECT_NE(saved.find("road title"), std::string::npos);
    EXPECT_EQ(saved.find("Carretera"), std::string::npos);
    EXPECT_EQ(w.module("road")->title, "Carretera"); // the display is unchanged by the save

    // A dictionary without a key keeps that text in the previous language.
    ASSERT_TRUE(w.switchTo("French"));
    // French replaces "Carretera" by "Route". It has no road_description, so the Spanish
    // description stays on display, while the save below still writes the English source text.
    EXPECT_EQ(w.module("road")->title, "Route");
    EXPECT_EQ(w.module("road")->description, "Cruzar la carretera");
    ASSERT_TRUE(w.dm().SaveJsonToFile("AppData.json", *w.dm().localData));
    EXPECT_NE(w.dataText("AppData.json").find("road description"), std::string::npos);
}

TEST(LocalizationManager,
     SwitchingToEnglishRestoresTheTemplateTextsStoresTheChoiceAndRestartsTheMenuAfterASecond) {
    CatalogueSwitch w;
    ASSERT_TRUE(w.switchTo("Spanish"));
    // Removes the start caused by the switch to Spanish, so that entry 0 below is the one caused
    // by English.
    w.library->rootMenuStarts.clear();
    Language english;
    english.languageName = "English";
    const double asked = w.world.time().timeAsDouble();
    // The checks that follow run before any frame is stepped, so the restored texts and the saved
    // choice must come from the part of the routine that runs as soon as it is started.
    w.manager().startRoutine(w.manager().SetLanguage(english));
    // The texts come back at once, before the catalogue is read again.
    EXPECT_EQ(w.module("road")->title, "road title");
    EXPECT_EQ(w.primary().title, "Site Safety");
    EXPECT_EQ(savedList(w)->currentLanguage, "English");
    // Still false although the texts are right, because the routine goes on to read the catalogue
    // again; the last check of this test sees it true.
    EXPECT_FALSE(w.manager().LocalizedAppDataIsReady);
    ASSERT_TRUE(w.stepUntil([&] { return !w.library->rootMenuStarts.empty(); }, 200));
    // The start may come no earlier than one second after the request and less than 0.02 seconds
    // late. The 1e-6 absorbs the rounding of summed frame times.
    EXPECT_GE(w.library->rootMenuStarts[0] - asked, 1.0 - 1e-6);
    EXPECT_LT(w.library->rootMenuStarts[0] - asked, 1.0 + 0.02 + 1e-6);
    // Runs well past the restart, so a second one would show up, and so would a catalogue that
    // came back with other texts.
    w.world.steps(60);
    EXPECT_EQ(w.library->rootMenuStarts.size(), 1u);
    EXPECT_EQ(w.module("road")->title, "road title");
    EXPECT_EQ(w.module("yard")->description, "yard description");
    const std::string saved = w.dataText("AppData.json");
    EXPECT_NE(saved.find("road title"), std::string::npos);
    EXPECT_EQ(saved.find("Carretera"), std::string::npos);
    EXPECT_EQ(w.fetches("Localization/AppData_English.txt"), 0); // the source language has no dictionary
    EXPECT_TRUE(w.manager().LocalizedAppDataIsReady);            // once the catalogue was read again
}

TEST(LocalizationManager, GetLocalizedStringFetchesOnceAndAFailedFetchWritesNothing) {
    LanguageWorld w;
    w.store("Localization/Extra_Spanish.txt", dictionary({{"greeting", "Hola"}}));
    auto& m = w.manager();
    // The string is returned by the call itself, with no frame stepped, even when its dictionary
    // has to be downloaded first.
    EXPECT_EQ(m.GetLocalizedString("greeting", "Extra_Spanish.txt").value_or(""), "Hola");
    EXPECT_EQ(w.count("Missing dictionary, downloading file now: Extra_Spanish.txt"), 1);
    EXPECT_TRUE(w.hasData("Localization/Extra_Spanish.txt"));
    EXPECT_EQ(m.GetLocalizedString("greeting", "Extra_Spanish.txt").value_or(""), "Hola");
    // Still one request after two lookups: the second was answered from the file that the first
    // one stored.
    EXPECT_EQ(w.fetches("Localization/Extra_Spanish.txt"), 1);
    EXPECT_FALSE(m.GetLocalizedString("farewell", "Extra_Spanish.txt"));
    EXPECT_TRUE(w.logged("Error returning string for: farewell in: Extra_Spanish.txt"));

    EXPECT_FALSE(m.GetLocalizedString("greeting", "Later_Spanish.txt"));
    // A file left behind by the failed fetch would pass for the dictionary, and the next call
    // would not ask the store again.
    EXPECT_FALSE(w.hasData("Localization/Later_Spanish.txt"));
    w.store("Localization/Later_Spanish.txt", dictionary({{"greeting", "Buenas"}}));
    EXPECT_EQ(m.GetLocalizedString("greeting", "Later_Spanish.txt").value_or(""), "Buenas");
    // One request that found nothing and one that brought the file, so a failure is not
    // remembered.
    EXPECT_EQ(w.fetches("Localization/Later_Spanish.txt"), 2);
}

TEST(LocalizationManager, OneButtonPerLanguageWithALocalIcon) {
    LanguageWorld w;
    auto& m = w.manager();
    // The list is filled in directly, since the buttons are made from it and need neither a store
    // nor a start-up.
    m.masterLanguageDictionary.languages = {
        {"English", "English.png", 1}, {"Spanish", "Spanish.png", 1}, {"French", "French.png", 1}};
    engine::Texture2D icon;
    // Width and height differ, so the sprite's width of 4 below cannot be mistaken for its height.
    icon.resize(4, 2);
    w.data("icons/English.png", icon.encodeToPNG());
    w.data("icons/French.png", icon.encodeToPNG());
    engine::SceneObject& parent = w.scene.createObject("Buttons");
    engine::SceneObject& templ = w.scene.createObject("Template");
    templ.addComponent<engine::Image>();
    templ.addComponent<engine::Button>();
    m.CreateLocalizationButtons(&parent, &templ);
    // Spanish has no icon file and gets no button, so child 1 is French, the third language of the
    // list.
    ASSERT_EQ(parent.childCount(), 2);
    auto* image = parent.child(1)->getComponent<engine::Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->pivot, glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(image->sprite->rect.width, 4.0f);
    // Each button must stand for its own language. One that took its language from its position
    // among the buttons would choose Spanish here.
    parent.child(1)->getComponent<engine::Button>()->press();
    ASSERT_TRUE(m.currentLanguage);
    EXPECT_EQ(m.currentLanguage->languageName, "French");
}

} // namespace
