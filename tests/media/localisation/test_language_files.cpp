/*
 * Pins down the dictionary text format and the file names built from a language and a scene. A
 * table feeds texts straight to languagefiles::parseDictionary; the next test goes through the
 * manager's DictionaryFromFile, which adds the checks on the file and its name; the last one asks
 * for names before and after the active scene changes.
 */
#include "media/localisation/LanguageFiles.h"

#include "tests/media/localisation/LanguageFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace vrs::test;

// A case with duplicate set expects no entries, because one repeated key refuses the whole text.
struct ParseCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> entries; // expected, exactly
    bool duplicate = false;
};

// A piece counts only if it holds " :: ", blanks included, exactly once with text on both sides.
// Further blanks belong to the texts: "Exit  ::  Salir " gives the key "Exit " and the value "
// Salir ". Pieces end at ";;" with CR LF, so three entries parted by bare line feeds form one
// piece with three separators and are dropped.
TEST(LanguageFiles, DictionaryParserTable) {
    const std::string T = ";;\r\n";
    // clang-format off
    const std::vector<ParseCase> cases = {
        {"two entries, only the first terminated", "Exit :: Salir" + T + "Next :: Siguiente",
         {{"Exit", "Salir"}, {"Next", "Siguiente"}}},
        {"separator without its trailing blank", "Exit ::Salir" + T + "Next :: Siguiente" + T,
         {{"Next", "Siguiente"}}},
        {"two separators in one piece", "a :: b :: c" + T + "Next :: Siguiente" + T, {{"Next", "Siguiente"}}},
        {"empty key", " :: Salir" + T + "Next :: Siguiente" + T, {{"Next", "Siguiente"}}},
        {"empty value", "Exit :: " + T + "Next :: Siguiente" + T, {{"Next", "Siguiente"}}},
        {"bare line feeds do not separate", "a :: 1;;\nb :: 2;;\nc :: 3", {}},
        {"a value over several lines keeps its breaks", "Body :: Line one\r\nLine two\nLine three" + T,
         {{"Body", "Line one\r\nLine two\nLine three"}}},
        {"keys and values exactly as they stand", ":Text: Exit  ::  Salir " + T + "exit :: salir" + T,
         {{":Text: Exit ", " Salir "}, {"exit", "salir"}}},
        {"empty pieces are dropped", T + T + "Exit :: Salir" + T + T, {{"Exit", "Salir"}}},
        {"empty file", "", {}},
        {"a key twice refuses the whole file", "Exit :: Salir" + T + "Next :: Siguiente" + T + "Exit :: Fin" + T,
         {}, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto parsed = languagefiles::parseDictionary(c.text);
        // Copied into an ordered map to compare whole contents, so an unexpected extra entry fails
        // as well as a missing one.
        std::map<std::string, std::string> got(parsed.entries.begin(), parsed.entries.end());
        EXPECT_EQ(got, c.entries) << c.name;
        EXPECT_EQ(parsed.duplicateKey.has_value(), c.duplicate) << c.name;
        if (c.duplicate) {
            // The key is fixed here, so a further duplicate case has to repeat "Exit" too.
            EXPECT_EQ(parsed.duplicateKey.value_or(""), "Exit") << c.name;
        }
    }
}

TEST(LanguageFiles, LoadingAFileWithAKeyTwiceFailsNamingTheFileAndTheKey) {
    LanguageWorld w;
    w.data("Localization/Main_Spanish.txt", dictionary({{"Exit", "Salir"}, {"Exit", "Fin"}}));
    // A text without a separator parses to no entries, and that counts as a failed load, not as an
    // empty dictionary.
    w.data("Localization/Empty_Spanish.txt", "no entries here");
    auto& manager = w.manager();
    EXPECT_FALSE(manager.DictionaryFromFile("Main_Spanish.txt"));
    EXPECT_TRUE(w.logged("Main_Spanish.txt has the key \"Exit\" twice"));
    EXPECT_FALSE(manager.DictionaryFromFile("Empty_Spanish.txt"));
    EXPECT_EQ(w.count("Error loading dictionary for: Empty_Spanish.txt"), 1);
    // The name would lead out of the Localization folder and is refused for that. The count below
    // shows that this call, too, logs its start before it fails.
    EXPECT_FALSE(manager.DictionaryFromFile("../AppData.json"));
    EXPECT_TRUE(w.logged("Dictionary name rejected: ../AppData.json"));
    EXPECT_EQ(w.count("Dictionary From File"), 3);
}

TEST(LanguageFiles, DerivedFileNamesFollowTheActiveScene) {
    LanguageWorld w("WebGL", "Yard");
    Language spanish;
    spanish.languageName = "Spanish";
    EXPECT_EQ(spanish.GetLocalizedAppDataFileName(), "AppData_Spanish.txt");
    EXPECT_EQ(spanish.GetLocalizedSceneObjectsDictionaryFileName(w.world), "Yard_Spanish.txt");
    // The scene name is read at the time of the call, so the same Language object now gives
    // another file name.
    w.world.setActiveScene(w.world.createScene("Dock"));
    EXPECT_EQ(spanish.GetLocalizedSceneObjectsDictionaryFileName(w.world), "Dock_Spanish.txt");
    EXPECT_EQ(LocalizationManager::BaseSceneFileName(w.world), "Dock_Base.txt");
}

} // namespace
