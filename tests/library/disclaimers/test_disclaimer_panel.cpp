// The library's disclaimer panel: its pages, the acceptance it stores, and the root menu it opens
// half a second after the library starts, once per library visit.
#include "tests/library/controllers/LibraryFixture.h"

#include "engine/io/Files.h"
#include "engine/ui/Text.h"

using namespace libtest;

namespace {

// A snapshot of all that a click can change, compared as a whole, so a step that leaves one arrow
// or page wrong fails even if the page number is right.
struct PanelView {
    int page;
    std::string text;
    bool page1, page2, page3, up, down, acceptUsable;
    bool operator==(const PanelView&) const = default;
};

// Lets a failed comparison print both snapshots as readable text. The three page flags are printed
// as digits side by side, so page 2 shows as 010.
std::ostream& operator<<(std::ostream& os, const PanelView& v) {
    return os << "page " << v.page << " '" << v.text << "' pages " << v.page1 << v.page2 << v.page3 << " up "
              << v.up << " down " << v.down << " accept " << v.acceptUsable;
}

// Opens the library with the disclaimer panel switched on and puts the accept button into its
// unusable state before each test.
class DisclaimerPanel : public ::testing::Test {
protected:
    LibraryWorld lw{Options{.disclaimerPanel = true}};
    DisclaimerToggleScript* panel = nullptr;
    void SetUp() override {
        lw.open(catalogue({{1}, {1}}), false);
        panel = lw.at("Canvas/Disclaimer").getComponent<DisclaimerToggleScript>();
        // Not yet usable: the last page makes it so.
        auto& accept = lw.at("Canvas/Disclaimer/Accept");
        accept.getComponent<engine::Button>()->interactable = false;
        accept.getComponent<engine::BoxCollider>()->setEnabled(false);
    }
    // Apart from the page number, the values come from the scene objects and not from the panel's
    // fields, so the test sees what a user would see. Accept counts as usable only when its button
    // is interactable and its collider is enabled; either alone gives false.
    PanelView view() {
        auto& accept = lw.at("Canvas/Disclaimer/Accept");
        return {panel->currentPage,
                lw.at("Canvas/Disclaimer/PageText").getComponent<engine::TextMesh>()->text,
                lw.at("Canvas/Disclaimer/Page1").activeSelf(),
                lw.at("Canvas/Disclaimer/Page2").activeSelf(),
                lw.at("Canvas/Disclaimer/Page3").activeSelf(),
                lw.at("Canvas/Disclaimer/Up").activeSelf(),
                lw.at("Canvas/Disclaimer/Down").activeSelf(),
                accept.getComponent<engine::Button>()->interactable &&
                    accept.getComponent<engine::BoxCollider>()->enabled()};
    }
};

// The steps push past both ends: an up click on page 1 and a down click on page 3 must change
// nothing. They also show that the accept button, once made usable by page 3, stays usable on the
// way back.
TEST_F(DisclaimerPanel, PagesUpAndDownWithTheIndicatorAlwaysMatching) {
    // The flags after the text are page1, page2, page3, up, down and accept. The first page has no
    // up arrow and the last no down arrow.
    const PanelView first{1, "Page 1/3", true, false, false, false, true, false};
    const PanelView second{2, "Page 2/3", false, true, false, true, true, false};
    const PanelView last{3, "Page 3/3", false, false, true, true, false, true};
    // Differs from the first visit to page 2 only in the last flag, because page 3 has been seen
    // by now.
    const PanelView secondAgain{2, "Page 2/3", false, true, false, true, true, true};
    const PanelView firstAgain{1, "Page 1/3", true, false, false, false, true, true};
    struct Step {
        char op;
        PanelView want;
    };
    const std::vector<Step> steps = {
        {'u', first},       {'d', second},     {'d', last},       {'d', last},
        {'u', secondAgain}, {'u', firstAgain}, {'u', firstAgain}, {'d', secondAgain},
    };
    // Checks the state before any click, so the first up click can be seen to leave it as it was.
    EXPECT_EQ(view(), first);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + " " + steps[i].op);
        steps[i].op == 'u' ? panel->UpArrowClick() : panel->DownArrowClick();
        EXPECT_EQ(view(), steps[i].want);
    }
}

// Checks both sides of the delay: nothing opens while it runs, and the panel closes and the menu
// opens exactly once when it ends.
TEST_F(DisclaimerPanel, HalfASecondAfterTheLibraryStartsItClosesAndOpensTheRootMenuOnce) {
    EXPECT_FALSE(DisclaimerToggleScript::disclaimerChecked(lw.w()));
    // Taken before the first step, so the elapsed time below includes the frame that starts the
    // wait.
    const float loaded = lw.w().time().time();
    lw.w().steps(20);
    EXPECT_EQ(lw.lines("Selecting Root Menu"), 0) << "the library waits for the panel";
    EXPECT_TRUE(lw.at("Canvas/Disclaimer").activeSelf());
    // Stops at the first frame in which the flag is set, so the time read afterwards is that of
    // the closing frame. The limit of 10 makes a panel that never closes fail the next check
    // instead of looping for ever.
    for (int i = 0; i < 10 && !DisclaimerToggleScript::disclaimerChecked(lw.w()); ++i)
        lw.w().step();
    EXPECT_TRUE(DisclaimerToggleScript::disclaimerChecked(lw.w()));
    // Its first frame starts the wait; the wait ends at the first frame 0.5 s later.
    EXPECT_NEAR(lw.w().time().time() - loaded, 0.52f, 1e-4f);
    EXPECT_EQ(lw.lines("Disclaimer Started"), 1);
    EXPECT_FALSE(lw.at("Canvas/Disclaimer").activeSelf());
    EXPECT_EQ(lw.lines("Selecting Root Menu"), 1);
    // Runs well past the opening, so a second selection of the root menu by the library itself
    // would show up in the count.
    lw.settle(150);
    EXPECT_EQ(lw.lines("Selecting Root Menu"), 1);
    EXPECT_EQ(lw.labels(kPrimaryHolder), (std::vector<std::string>{"Category 1", "Category 2"}));
}

// The first visit runs to its end, another scene replaces the library, and the library is loaded
// again. The panel must do its work anew, and the menu must open once and not once per visit so
// far.
TEST_F(DisclaimerPanel, OnALaterVisitTheRootMenuRunsOnce) {
    lw.settle(150);
    lw.w().steps(1);
    EXPECT_TRUE(engine::SceneManager::of(lw.w()).loadNow("Other", engine::LoadSceneMode::Single));
    // Drops the first visit's lines, so the counts of 1 below belong to the second visit alone.
    // The panel pointer from SetUp belongs to the first visit's scene and is not used from here
    // on.
    lw.clearLog();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::of(lw.w()).loadNow("Library", engine::LoadSceneMode::Single, &error))
        << error;
    lw.settle(150);
    EXPECT_EQ(lw.lines("Selecting Root Menu"), 1);
    EXPECT_EQ(lw.lines("Disclaimer Started"), 1);
    EXPECT_EQ(lw.labels(kPrimaryHolder), (std::vector<std::string>{"Category 1", "Category 2"}));
}

// Accepting by hand does not wait for the half second: the flag, the panel, the menu holder and
// the saved file are all checked before the world takes a step.
TEST_F(DisclaimerPanel, AcceptingStoresTheAcceptanceAndOpensTheMenu) {
    // Hidden first, so that finding it active afterwards can only come from the accept click.
    lw.at("Canvas/Primary").setActive(false);
    panel->IAcceptClick();
    EXPECT_TRUE(DisclaimerToggleScript::disclaimerChecked(lw.w()));
    EXPECT_FALSE(lw.at("Canvas/Disclaimer").activeSelf());
    EXPECT_TRUE(lw.at("Canvas/Primary").activeSelf());
    EXPECT_TRUE(lw.dm().localData->disclaimer.userAccepted);
    // Read back from disk and parsed, because the check on localData above would pass even if
    // nothing had been written.
    auto saved = engine::readFile(lw.dir / "data" / "AppData.json");
    ASSERT_TRUE(saved);
    auto read = ReadMasterData(*saved);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->disclaimer.userAccepted);
    // Two frames are enough for the menu to open, and the count of 1 also rules out a second
    // opening in them.
    lw.w().steps(2);
    EXPECT_EQ(lw.lines("Selecting Root Menu"), 1);
}

} // namespace
