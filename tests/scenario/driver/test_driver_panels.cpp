/*
 * Checks what the scenario driver builds while a scene loads: one panel copy per phase, its
 * template and parent, its texts, and buttons wired to their events. Scenes are made from JSON
 * phase records through DriverScene, and the copies are then inspected by phase index and button
 * index. Later tests press buttons to follow the branching switch, or take references out of the
 * scene JSON to see which are required on which platform. The last table feeds phase time strings
 * straight to parsePhaseTime, whose rules also decide whether a phase with times may load.
 */
#include "scenario/core/ModulePhase.h"
#include "test_driver_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::button;
using vrs::test::call;
using vrs::test::DriverScene;
using vrs::test::json;
using vrs::test::titlePhase;

namespace {

// One row sets the inputs that compete for the choice of template: platform, phase kind, branching
// flag and the phase's own template. An expectTemplate of "UIPanelPrefab" means that the phase's
// own template was used.
struct TemplateCase {
    const char* platform;
    const char* kind;
    bool branchingPanel;
    bool ownTemplate;
    const char* expectTemplate;
    const char* expectParent; // path of the parent object
};

class PanelTemplates : public ::testing::TestWithParam<TemplateCase> {};

// Phase 1 is looked at: phase 0's panel is moved under the world canvas at start.
TEST_P(PanelTemplates, PicksTemplateAndParentByPlatformAndKind) {
    const TemplateCase& c = GetParam();
    json phase = titlePhase("Tested", json::array(), c.kind);
    phase["useBranchingPanel"] = c.branchingPanel;
    if (c.ownTemplate) phase["UIPanelPrefab"] = vrs::test::prefab("ownPanel");
    // A FreezeFrame phase needs a time that can be parsed, or the whole scene is refused before
    // any panel is built.
    if (std::string(c.kind) == "FreezeFrame") phase["frameTime"] = "0:01";
    DriverScene s(c.platform, json::array({titlePhase("First"), phase}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject* copy = s.panel(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DriverScene::templateOf(copy), c.expectTemplate);
    EXPECT_EQ(copy->parent(), s.obj(c.expectParent));
    EXPECT_FALSE(copy->activeSelf());
    // An empty template is filled with the build's default panel.
    const auto& filled = s.dsb->phaseList[1].UIPanelPrefab;
    ASSERT_NE(filled, nullptr);
    // The default is filled in even when the copy came from elsewhere. In the first Cardboard row
    // the copy is a worldSpaceBranchingPanelPrefab, yet the record's empty field now holds
    // titleTextPrefab.
    if (!c.ownTemplate) {
        EXPECT_EQ(filled, std::string(c.platform) == "WebGL" ? s.dsb->ssPanel : s.dsb->titleTextPrefab);
    }
}

// The rows fix an order of precedence that differs by platform. On phones the branching flag beats
// the image kind, and the image kind beats an own template. On WebGL the quality kind and the
// image kind both beat the branching flag, which in turn beats an own template. Headsets ignore
// the branching flag and the quality kind, so those rows end at titleTextPrefab. Parents differ as
// well: PanelHolder on phones, ScreenCanvas in the browser, ScenarioUI on headsets.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelTemplates,
    ::testing::Values(
        TemplateCase{"Cardboard", "Title", true, false, "worldSpaceBranchingPanelPrefab",
                     "ScenarioUI/Holder0/PanelHolder"},
        TemplateCase{"iOS", "TitleWithImage", true, false, "worldSpaceBranchingPanelPrefab",
                     "ScenarioUI/Holder0/PanelHolder"},
        TemplateCase{"Cardboard", "TitleWithImage", false, true, "UI_TitleWithImage",
                     "ScenarioUI/Holder0/PanelHolder"},
        TemplateCase{"iOS", "Title", false, false, "titleTextPrefab", "ScenarioUI/Holder0/PanelHolder"},
        TemplateCase{"Cardboard", "Final", false, true, "UIPanelPrefab", "ScenarioUI/Holder0/PanelHolder"},
        TemplateCase{"WebGL", "QualitySelection", true, true, "qualitySelectionPrefab", "ScreenCanvas"},
        TemplateCase{"WebGL", "TitleWithImage", true, false, "SS_TitleWithImage", "ScreenCanvas"},
        TemplateCase{"WebGL", "Title", true, true, "branchingPanelPrefab", "ScreenCanvas"},
        TemplateCase{"WebGL", "Title", false, false, "ssPanel", "ScreenCanvas"},
        TemplateCase{"WebGL", "FreezeFrame", false, true, "UIPanelPrefab", "ScreenCanvas"},
        TemplateCase{"Rift", "TitleWithImage", false, true, "UI_TitleWithImage", "ScenarioUI"},
        TemplateCase{"Quest", "Title", true, false, "titleTextPrefab", "ScenarioUI"},
        TemplateCase{"SteamVR", "Branching", false, true, "UIPanelPrefab", "ScenarioUI"},
        TemplateCase{"Go", "QualitySelection", false, false, "titleTextPrefab", "ScenarioUI"}));

// The third record is an empty object, which shows that missing fields are read as empty values
// and do not stop the load.
TEST(DriverPanels, TitleBodyAndNameComeFromTheRecordExceptForTheQualityChoice) {
    json quality = titlePhase("Quality", json::array({button("Low")}), "QualitySelection");
    DriverScene s("WebGL", json::array({titlePhase("Welcome"), quality, json::object()}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    EXPECT_EQ(s.panel(0)->name(), "Welcome");
    EXPECT_EQ(s.panel(0)->findChild("Panel_Title")->getComponent<Text>()->text, "Welcome");
    EXPECT_EQ(s.panel(0)->findChild("Body_Text")->getComponent<Text>()->text, "Welcome body");
    // The quality panel keeps its template's name and blank title, and the record's "Low" button
    // is not built.
    EXPECT_EQ(s.panel(1)->name(), "qualitySelectionPrefab");
    EXPECT_EQ(s.panel(1)->findChild("Panel_Title")->getComponent<Text>()->text, "");
    EXPECT_EQ(s.panel(1)->findChild("Buttons")->childCount(), 0);
    // A record with nothing set still gets a title panel with empty texts.
    EXPECT_EQ(s.panel(2)->name(), "");
    EXPECT_EQ(s.panel(2)->findChild("Body_Text")->getComponent<Text>()->text, "");
    EXPECT_EQ(DriverScene::templateOf(s.panel(2)), "ssPanel");
}

// The branching flag changes the button template on Cardboard but not on WebGL, where ssButton is
// expected even with the flag set.
struct ButtonCase {
    const char* platform;
    bool branchingPanel;
    const char* expectTemplate;
};

class PanelButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(PanelButtons, NamedInOrderCaptionedAndWiredToTheirEvents) {
    const ButtonCase& c = GetParam();
    json buttons = json::array();
    // Eleven buttons take the numbering past ten, where the naming rule shows: the prefix
    // "Button0" is followed by the plain number, giving Button010 and not Button10.
    for (int j = 1; j <= 11; ++j)
        buttons.push_back(button("Caption " + std::to_string(j),
                                 json::array({call("DebugFunction", "b" + std::to_string(j))})));
    json phase = titlePhase("Buttons", buttons);
    phase["useBranchingPanel"] = c.branchingPanel;
    DriverScene s(c.platform, json::array({titlePhase("First"), phase}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject* holder = s.panel(1)->findChild("Buttons");
    ASSERT_EQ(holder->childCount(), 11);
    const char* names[] = {"Button01", "Button02", "Button03", "Button04",  "Button05", "Button06",
                           "Button07", "Button08", "Button09", "Button010", "Button011"};
    for (int j = 0; j < 11; ++j) {
        SceneObject* b = holder->child(j);
        EXPECT_EQ(b->name(), names[j]);
        EXPECT_EQ(s.caption(b), "Caption " + std::to_string(j + 1));
        EXPECT_EQ(DriverScene::templateOf(b), c.expectTemplate);
    }
    // Panels after the first are hidden once loaded, so this one is shown before its button is
    // pressed.
    s.panel(1)->setActive(true);
    // Indexes start at 0 and captions at 1, so index 2 is the third button and logs b3. The zero
    // count for b1 shows that the events are not shared between buttons.
    s.press(1, 2);
    EXPECT_EQ(s.count("Debug called from b3"), 1);
    EXPECT_EQ(s.count("Debug called from b1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelButtons,
                         ::testing::Values(ButtonCase{"Rift", false, "buttonPrefab"},
                                           ButtonCase{"Cardboard", true, "branchingButtonPrefab"},
                                           ButtonCase{"WebGL", true, "ssButton"}));

// Phase 1 branches with three choices; phase 2 is the outcome panel with the back and on buttons.
json branchingScenario(bool fixedSecondChoice) {
    // Pressing choice j logs "choice" and its number. With fixedSecondChoice set, the middle
    // choice carries doNotRemove and stays on the panel after a press.
    json choices = json::array();
    for (int j = 0; j < 3; ++j)
        choices.push_back(
            {{"buttonText", "Choice " + std::to_string(j)},
             {"doNotRemove", fixedSecondChoice && j == 1},
             {"buttonAction", json::array({call("DebugFunction", "choice" + std::to_string(j))})}});
    // The ordinary "Ignored" button is there to prove that a Branching phase builds its
    // branchingButtons instead.
    json branching = titlePhase("Branch", json::array({button("Ignored")}), "Branching");
    branching["branchingButtons"] = choices;
    // The driver sorts the first two into its back and continue lists; "Other" belongs to neither
    // and must never be switched.
    json outcome =
        titlePhase("Outcome", json::array({button("Choose Again"), button("Move On"), button("Other")}));
    return json::array({titlePhase("First"), branching, outcome});
}

struct BranchCase {
    const char* platform;
    bool fixedSecondChoice;
};

class BranchingSwitch : public ::testing::TestWithParam<BranchCase> {};

// Pressing a removable choice hides it. Once none is left, the outcome panel swaps "Choose Again"
// for "Move On". Without a fixed choice that happens after the third press; with one, the fixed
// choice remains and the swap never comes.
TEST_P(BranchingSwitch, MovesOnOnlyAfterTheLastRemovableChoice) {
    const BranchCase& c = GetParam();
    DriverScene s(c.platform, branchingScenario(c.fixedSecondChoice));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject* again = s.buttonOf(2, 0);
    SceneObject* moveOn = s.buttonOf(2, 1);
    SceneObject* other = s.buttonOf(2, 2);
    // The driver remembers the Branching phase's panel, here that of phase 1.
    EXPECT_EQ(s.dsb->branchingPanel.get(), s.panel(1));
    // The branching phase's own panel buttons are not built.
    EXPECT_EQ(s.panel(1)->findChild("Buttons")->childCount(), 3);
    EXPECT_EQ(s.caption(s.buttonOf(1, 0)), "Choice 0");
    ASSERT_EQ(s.dsb->buttonsBackToBranch.size(), 1u);
    ASSERT_EQ(s.dsb->continueButtons.size(), 1u);
    EXPECT_TRUE(again->activeSelf());
    // "Move On" must start hidden, otherwise the trainee could leave before trying the choices.
    EXPECT_FALSE(moveOn->activeSelf());

    s.panel(1)->setActive(true);
    for (int j = 0; j < 3; ++j) {
        s.press(1, j);
        EXPECT_EQ(s.count("Debug called from choice" + std::to_string(j)), 1);
        // A pressed button stays visible just in the fixed case, so the expected active flag
        // equals this value.
        const bool fixed = c.fixedSecondChoice && j == 1;
        EXPECT_EQ(s.buttonOf(1, j)->activeSelf(), fixed) << "choice " << j;
        // For j = 0 and 1 this is false in both variants. At j = 2 it is true only without a fixed
        // choice, since choice 1 would otherwise still be on the panel.
        const bool switched = !c.fixedSecondChoice && j == 2;
        EXPECT_EQ(again->activeSelf(), !switched) << "after choice " << j;
        EXPECT_EQ(moveOn->activeSelf(), switched) << "after choice " << j;
        EXPECT_TRUE(other->activeSelf());
    }
    // A fixed choice can be pressed again and never brings the switch.
    if (c.fixedSecondChoice) {
        s.press(1, 1);
        EXPECT_EQ(s.count("Debug called from choice1"), 2);
        EXPECT_TRUE(again->activeSelf());
        EXPECT_FALSE(moveOn->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BranchingSwitch,
                         ::testing::Values(BranchCase{"Rift", false}, BranchCase{"Rift", true},
                                           BranchCase{"WebGL", false}, BranchCase{"Cardboard", true}));

// The scenario UI is given an offset, a pitch of 30 and a yaw of 45, so that lifting, levelling
// and reparenting can be told apart. The panel keeps the yaw and loses the pitch, while its
// position still follows the full tilted frame.
TEST(DriverPanels, FirstPanelIsLiftedLevelledAndFixedInTheWorldOutsideTheBrowser) {
    DriverScene s("Rift", json::array({titlePhase("First"), titlePhase("Second")}), [](json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "ScenarioUI")
                o["transform"] = {{"position", {1, 0, 0}}, {"rotation", {30, 45, 0}}};
    });
    ASSERT_NE(s.dsb, nullptr) << s.error;
    SceneObject* first = s.panel(0);
    EXPECT_EQ(first->parent(), s.obj("WorldCanvas"));
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(s.shown(1));
    const glm::vec3 e = first->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    // (0, windowHeight, 2) in the scenario UI's frame, as it was when placed.
    const glm::vec3 expected = s.obj("ScenarioUI")->transform().transformPoint({0.0f, 1.25f, 2.0f});
    EXPECT_NEAR(glm::distance(first->transform().position(), expected), 0.0f, 1e-4f);
    // One message means that the first panel alone was moved; the second stays hidden where it was
    // built.
    EXPECT_EQ(s.count("DSB Reparenting"), 1);
    EXPECT_EQ(s.dsb->currentPhaseIndex, 0);
    EXPECT_FALSE(s.obj("WarpPoints")->activeSelf());
}

// On WebGL the panel is drawn on the screen, so it keeps the canvas it was built under and no move
// to the world is logged.
TEST(DriverPanels, BrowserBuildOnlyActivatesTheFirstPanel) {
    DriverScene s("WebGL", json::array({titlePhase("First")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    EXPECT_EQ(s.panel(0)->parent(), s.obj("ScreenCanvas"));
    EXPECT_TRUE(s.panel(0)->activeSelf());
    EXPECT_EQ(s.count("DSB Reparenting"), 0);
    EXPECT_TRUE(s.dsb->isWebGL);
}

// Rows come mostly in pairs: the same missing reference is an error on one platform or phase kind
// and is accepted on another.
struct ValidationCase {
    const char* platform;
    const char* removeField; // a driver field taken out of the scene
    const char* phaseKind;   // phase 1's kind
    const char* expectField; // in the error, or "" when the scene loads
};

class DriverValidation : public ::testing::TestWithParam<ValidationCase> {};

// The scene is edited before loading, so the constructor is told not to load and the test calls
// load() itself to look at the result.
TEST_P(DriverValidation, ChecksReferencesPerPlatformAndPhaseKind) {
    const ValidationCase& c = GetParam();
    json second = titlePhase("Second", json::array({button("Next")}), c.phaseKind);
    DriverScene s(
        c.platform, json::array({titlePhase("First"), second}),
        [&](json& scene) {
            for (auto& o : scene["objects"]) {
                if (o["name"] != "DynamicScenerioBuilder") continue;
                json& comps = o["components"];
                // Counting down keeps the indexes still to be visited valid when an element is
                // erased. The test i-- > 0 ends the loop before the unsigned index would be used
                // below zero.
                for (std::size_t i = comps.size(); i-- > 0;) {
                    // The quiz is a component of its own, so removing it means dropping that
                    // component and not a key of the builder.
                    if (std::string(c.removeField) == "quizScript" && comps[i]["type"] == "Quiz")
                        comps.erase(i);
                    else if (comps[i]["type"] == "DynamicScenarioBuilder")
                        comps[i].erase(c.removeField);
                }
            }
            // PanelHolder is no driver field but the fourth child of Holder0, reached through
            // scenarioUI. That is why the error for it names scenarioUI.
            if (std::string(c.removeField) == "PanelHolder")
                for (auto& o : scene["objects"])
                    if (o["name"] == "ScenarioUI") o["children"][0]["children"].erase(3);
        },
        false);
    const bool loaded = s.load();
    if (std::string(c.expectField).empty()) {
        EXPECT_TRUE(loaded) << s.error;
        return;
    }
    EXPECT_FALSE(loaded);
    bool named = false;
    // The closing quote is part of the search, so a longer field name that merely starts with the
    // expected one does not count as a match.
    for (auto& e : s.log.entries())
        named = named || e.message.find(std::string("field '") + c.expectField + "'") != std::string::npos;
    EXPECT_TRUE(named) << "no error naming " << c.expectField;
}

// WebGL needs the screen canvas and ssButton but not the world canvas; Rift is the reverse.
// PanelHolder matters on Cardboard alone of the platforms tried. UI_TitleWithImage and quizScript
// are required once a phase of the matching kind uses them, so the same removal passes with a
// Title phase.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverValidation,
    ::testing::Values(ValidationCase{"WebGL", "ssButton", "Title", "ssButton"},
                      ValidationCase{"Rift", "ssButton", "Title", ""},
                      ValidationCase{"WebGL", "screenSpaceCanvas", "Title", "screenSpaceCanvas"},
                      ValidationCase{"Quest", "screenSpaceCanvas", "Title", ""},
                      ValidationCase{"Cardboard", "PanelHolder", "Title", "scenarioUI"},
                      ValidationCase{"Rift", "PanelHolder", "Title", ""},
                      ValidationCase{"Rift", "worldCanvas", "Title", "worldCanvas"},
                      ValidationCase{"WebGL", "worldCanvas", "Title", ""},
                      ValidationCase{"Rift", "UI_TitleWithImage", "TitleWithImage", "UI_TitleWithImage"},
                      ValidationCase{"Rift", "UI_TitleWithImage", "Title", ""},
                      ValidationCase{"Rift", "buttonPrefab", "Title", "buttonPrefab"},
                      ValidationCase{"Rift", "quizScript", "Quiz", "quizScript"},
                      ValidationCase{"Rift", "quizScript", "Title", ""},
                      ValidationCase{"Go", "PlayerPosition", "Title", "PlayerPosition"},
                      ValidationCase{"Go", "faderLocation", "Title", "faderLocation"}));

// Errors carry the path of the bad value, with the phase's index in the list: the faulty record is
// second, hence phaseList[1].
TEST(DriverValidation, RejectsAnEmptyPhaseListAndBadTimes) {
    {
        DriverScene s("Rift", json::array(), {}, false);
        EXPECT_FALSE(s.load());
        EXPECT_TRUE(s.log.contains("field 'phaseList'"));
    }
    // Both times are unreadable, but a time is checked only if its modify flag is set. The start
    // time is therefore reported and the end time is left alone.
    json playback = {{"phaseType", "Playback"},
                     {"modifyStartTime", true},
                     {"startAtTime", "1:xx"},
                     {"modifyEndTime", false},
                     {"endAtTime", "never read"}};
    {
        DriverScene s("Rift", json::array({titlePhase("First"), playback}), {}, false);
        EXPECT_FALSE(s.load());
        EXPECT_TRUE(s.log.contains("field 'phaseList[1].startAtTime'"));
        EXPECT_FALSE(s.log.contains("endAtTime"));
    }
    // "90" has no colon, so it is refused and not taken as ninety seconds.
    json freeze = {{"phaseType", "FreezeFrame"}, {"frameTime", "90"}};
    {
        DriverScene s("WebGL", json::array({titlePhase("First"), freeze}), {}, false);
        EXPECT_FALSE(s.load());
        EXPECT_TRUE(s.log.contains("field 'phaseList[1].frameTime'"));
    }
}

// A negative number can mark rejection because no accepted time is below zero; "-1:00" is itself
// refused.
struct TimeCase {
    const char* text;
    float seconds; // < 0: rejected
};

class PhaseTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(PhaseTimes, ReadsMinutesAndSeconds) {
    const TimeCase& c = GetParam();
    const auto t = parsePhaseTime(c.text);
    if (c.seconds < 0) {
        EXPECT_FALSE(t.has_value()) << c.text;
    } else {
        // Stops before the optional is dereferenced without a value.
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_FLOAT_EQ(*t, c.seconds);
    }
}

// The value is minutes times 60 plus seconds, so "1:30" gives 90 and "1.5:00" gives 90 as well.
// Seconds may exceed 59: "0:75" gives 75. Spaces around the parts are allowed, and a third part is
// ignored: "2:05:99" gives 2 * 60 + 5 = 125. Both parts must be present and numeric to their end,
// so "1:" and "1:3x" fail. Not-a-number is refused, as is "1e40:00", which is too large for a
// float.
INSTANTIATE_TEST_SUITE_P(Table, PhaseTimes,
                         ::testing::Values(TimeCase{"1:30", 90.0f}, TimeCase{"0:07.5", 7.5f},
                                           TimeCase{"0:00", 0.0f}, TimeCase{"00:45", 45.0f},
                                           TimeCase{"2:05:99", 125.0f}, TimeCase{"1.5:00", 90.0f},
                                           TimeCase{" 1 : 30 ", 90.0f}, TimeCase{"0:75", 75.0f},
                                           TimeCase{"90", -1.0f}, TimeCase{"", -1.0f}, TimeCase{"1:", -1.0f},
                                           TimeCase{":30", -1.0f}, TimeCase{"a:10", -1.0f},
                                           TimeCase{"1:3x", -1.0f}, TimeCase{"-1:00", -1.0f},
                                           TimeCase{"nan:00", -1.0f}, TimeCase{"1e40:00", -1.0f}));

} // namespace
