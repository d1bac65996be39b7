// The launch scene's hand-over to the stereo choice (one check a frame, the first in the frame it
// starts), the next-scene choice, and the language selection that goes on with it.
#include "tests/library/controllers/LibraryFixture.h"

#include "engine/core/Component.h"
#include "engine/io/Files.h"
#include "library/launch/LanguageSelectionMenu.h"
#include "library/launch/LaunchManager.h"
#include "media/localisation/LocalizationManager.h"

using namespace libtest;

namespace {

// Opens the one-frame window in which the catalogue reads as ready: from its update to its lateUpdate
// in the given frame.
class ReadyForOneFrame : public engine::Component {
public:
    // Counts this component's updates. It is raised before the comparison, so the first update is
    // frame 1.
    int frame = 0;
    // The frame in which the window opens; left at 0 it never opens, as the count starts from 1.
    int at = 0;

protected:
    // Writes false in every other frame, so this component would wipe out a flag set from outside.
    // That is why the test leaves it off when the catalogue is ready from the start.
    void update() override { DataManager::Instance(world()).appDataReady = ++frame == at; }
    // Closes the window in the same frame, so a check that skips this frame or comes a frame late
    // never sees the flag.
    void lateUpdate() override { DataManager::Instance(world()).appDataReady = false; }
};

// Registers the scenes a launch can lead to under their own names but with one shared file, since
// the tests look only at the name of the active scene.
void standIns(LibraryWorld& lw) {
    auto& scenes = engine::SceneManager::of(lw.w());
    for (const char* name : {"ToggleStereo", "LanguageSelectionScene", "DisclaimerScene"})
        scenes.registerScene(name, lw.source, "Other.scene.json");
}

// With readyAt 2 the window opens in frame 3: the loop expects Launch before frames 1, 2 and 3,
// and ToggleStereo right after frame 3. A change one frame early fails inside the loop, one frame
// late fails after it.
TEST(LaunchScene, TheStereoChoiceComesInTheFrameTheCatalogueIsFirstSeenReady) {
    for (int readyAt : {0, 1, 2, 7}) {
        SCOPED_TRACE("ready in frame " + std::to_string(readyAt) + " after the start");
        LibraryWorld lw;
        standIns(lw);
        auto& launch = lw.w().createScene("Launch");
        lw.w().setActiveScene(launch);
        // Set before the first step and left set, so the check made in the manager's starting
        // frame must already see it.
        if (readyAt == 0) lw.dm().appDataReady = true;
        auto& object = launch.createObject("LaunchManager");
        object.addComponent<LaunchManager>();
        // Frame 1 starts the manager; the window opens in frame 1 + readyAt.
        if (readyAt > 0) object.addComponent<ReadyForOneFrame>().at = 1 + readyAt;
        for (int frame = 1; frame <= 1 + readyAt; ++frame) {
            EXPECT_EQ(lw.w().activeScene()->name(), "Launch") << "before frame " << frame;
            lw.w().step();
        }
        EXPECT_EQ(lw.w().activeScene()->name(), "ToggleStereo");
    }
}

// The other side of the test above: without the flag there is no time limit that moves on by
// itself, at least within 200 frames.
TEST(LaunchScene, NeverReadyStaysOnTheLaunchScene) {
    LibraryWorld lw;
    standIns(lw);
    auto& launch = lw.w().createScene("Launch");
    lw.w().setActiveScene(launch);
    launch.createObject("LaunchManager").addComponent<LaunchManager>();
    lw.w().steps(200);
    EXPECT_EQ(lw.w().activeScene()->name(), "Launch");
}

// The rows show the order of the questions. An unchosen language comes first, but only when
// languages are offered; after that acceptance decides between the library and the disclaimer. So
// "default" with two offered goes to the language scene even when accepted, and with none offered
// it goes on to the acceptance.
TEST(LaunchScene, TheNextSceneChoice) {
    struct Case {
        const char* name;
        bool catalogue;
        std::string language;
        // How many languages the catalogue lists: with 2 they are English, then Spanish.
        int offered;
        bool accepted;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"no language chosen, two offered, accepted", true, "default", 2, true, "LanguageSelectionScene"},
        {"no language chosen, two offered, not accepted", true, "default", 2, false,
         "LanguageSelectionScene"},
        {"English, not accepted", true, "English", 2, false, "DisclaimerScene"},
        {"English, accepted", true, "English", 2, true, "Library"},
        {"no language chosen, none offered, accepted", true, "default", 0, true, "Library"},
        {"no language chosen, none offered, not accepted", true, "default", 0, false, "DisclaimerScene"},
        {"no catalogue", false, "", 0, false, "DisclaimerScene"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWorld lw;
        standIns(lw);
        if (c.catalogue) {
            auto data = catalogue({{1}});
            data->languages.currentLanguage = c.language;
            for (int i = 0; i < c.offered; ++i)
                data->languages.languages.push_back(Language{i ? "Spanish" : "English", "", 1});
            data->disclaimer.userAccepted = c.accepted;
            lw.dm().localData = data;
        }
        // Ready in every row, so a manager that did start would leave the Choice scene during the
        // three steps below and fail the check there.
        lw.dm().appDataReady = true;
        // From a button of a scene that holds the manager on an inactive object, so its start
        // sequence never runs there.
        json next = object("Next", json::array({component("LaunchManager")}), json::array(), false);
        json button = control("Continue");
        // Index 1 relies on control() listing the button as its second component; a change of
        // order there would put onClick on the wrong one.
        button["components"][1]["onClick"] =
            json::array({{{"target", ref("Next")}, {"op", "LaunchManager.LoadNextScene"}}});
        lw.source->files["Choice.scene.json"] = json{{"objects", json::array({next, button})}}.dump();
        engine::SceneManager::of(lw.w()).registerScene("Choice", lw.source, "Choice.scene.json");
        ASSERT_TRUE(engine::SceneManager::of(lw.w()).loadNow("Choice", engine::LoadSceneMode::Single));
        lw.w().steps(3);
        EXPECT_EQ(lw.w().activeScene()->name(), "Choice") << "the inactive manager does not start";
        // The call reaches the manager although its object is inactive, and the new scene is
        // active after the next step.
        lw.at("Continue").getComponent<engine::Button>()->press();
        lw.w().step();
        EXPECT_EQ(lw.w().activeScene()->name(), c.want);
    }
}

// The template is inactive, so it is not shown itself; the menu makes the entries under
// Canvas/Buttons from it. The button and label are children of the template, and the test below
// looks for the button among the children for that reason.
std::string languageScene() {
    json menu = component("LanguageSelectionMenu", {{"buttonTemplate", ref("Canvas/Template")},
                                                    {"buttonsParent", ref("Canvas/Buttons")}});
    json templ = object(
        "Template", json::array(),
        json::array({control("Button", true), object("Label", json::array({component("Text")}))}), false);
    return json{
        {"objects",
         json::array({object("Languages", json::array({menu})),
                      object("Manager", json::array({component("LocalizationManager")})),
                      object("Canvas", json::array({component("Canvas", {{"renderMode", "WorldSpace"}})}),
                             json::array({templ, object("Buttons")}))})}}
        .dump();
}

// Follows one choice through all it must do: change the catalogue, save it, tell the language
// manager and load the next scene. Acceptance is not set here, so the next scene is the
// disclaimer, as in the "English, not accepted" row above.
TEST(LanguageSelection, AChoiceIsSavedHandedToTheManagerAndGoesOn) {
    LibraryWorld lw;
    standIns(lw);
    auto data = catalogue({{1}});
    data->languages.currentLanguage = "default";
    data->languages.languages = {Language{"English", "English.png", 1},
                                 Language{"Spanish", "Spanish.png", 1}};
    lw.dm().localData = data;
    lw.dm().appDataReady = true;
    lw.source->files["Languages.scene.json"] = languageScene();
    engine::SceneManager::of(lw.w()).registerScene("LanguageSelectionScene", lw.source,
                                                   "Languages.scene.json");
    ASSERT_TRUE(
        engine::SceneManager::of(lw.w()).loadNow("LanguageSelectionScene", engine::LoadSceneMode::Single));
    lw.w().steps(2);
    // One entry per language, in catalogue order. The labels alone are compared; the entry objects
    // are reached by language name below.
    EXPECT_EQ(lw.labels("Canvas/Buttons"), (std::vector<std::string>{"English", "Spanish"}));
    auto* spanish = lw.at("Canvas/Buttons/Spanish").getComponentInChildren<engine::Button>();
    spanish->press();
    // A second press before the scene changes must not hand the language over again, which the
    // count of 1 below checks.
    spanish->press();
    // Read through the test's own pointer, so the menu must have changed this very catalogue and
    // not replaced it.
    EXPECT_EQ(data->languages.currentLanguage, "Spanish");
    // Parsed from the file already at this point, before any further step, so the save must happen
    // within the press and not wait for the scene change.
    auto saved = ReadMasterData(*engine::readFile(lw.dir / "data" / "AppData.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->languages.currentLanguage, "Spanish");
    // The language manager's first line: it was handed the choice once.
    EXPECT_EQ(lw.lines("Set LanguageSpanish"), 1);
    // The press only asks for the next scene; one step later it is the active one.
    lw.w().step();
    EXPECT_EQ(lw.w().activeScene()->name(), "DisclaimerScene");
}

} // namespace
