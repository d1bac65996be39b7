// The world-space library's menus: the root menu for each catalogue shape, paging six entries a page,
// the panel transitions stage by stage, the value animation and the radial opening.
#include "tests/library/controllers/LibraryFixture.h"

#include "library/layout/RadialLayoutGroup.h"

#include <algorithm>

using namespace libtest;

namespace {

// Calls the button directly, past colliders and the NoClick box, so a press during a transition
// still reaches the library. Inactive entries are searched too.
void press(LibraryWorld& lw, const std::string& holder, const std::string& label) {
    for (auto& child : lw.at(holder).children())
        if (child->getComponentInChildren<engine::Text>(true)->text == label) {
            // Returns right after the press, because the press may rebuild the very list this loop
            // walks.
            child->getComponentInChildren<engine::Button>(true)->press();
            return;
        }
    ADD_FAILURE() << "no entry '" << label << "' under " << holder;
}

std::vector<std::string> titles(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

TEST(LibraryRootMenu, EachCatalogueShapeOpensAtItsLevel) {
    // primaryPanel and moduleBackObject are compared with activeSelf, subMenu and moduleMenu with
    // the Animator's state, and subBack with backShown(). A logged line must occur exactly once
    // and a notLogged one not at all.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> shape;
        bool primaryPanel, subMenu, moduleMenu, subBack, moduleBackObject;
        std::vector<std::string> rootEntries, subEntries, moduleEntries;
        std::vector<std::string> logged, notLogged;
    };
    // The library skips levels that offer no choice. {{2}} goes straight to the module list, {{1,
    // 1, 1}} to the sub-categories, and the shapes with several categories open the root menu;
    // above six that menu is paged.
    const std::vector<Case> cases = {
        {"one category, one sub-category",
         {{2}},
         false,
         false,
         true,
         false,
         false,
         {},
         {},
         {"Module c1s1m1", "Module c1s1m2"},
         {"Selecting Root Menu", "SelectSubCat", "Mod Panel", "Setting this visible"},
         {"Prime Cat > 1", "Only one catagory, begining subcatagory", "SelectPrimCat"}},
        {"one category, three sub-categories",
         {{1, 1, 1}},
         true,
         true,
         false,
         false,
         true,
         {},
         {"Sub c1s1", "Sub c1s2", "Sub c1s3"},
         {},
         {"Selecting Root Menu", "Only one catagory, begining subcatagory", "SelectPrimCat", "Sub Panel",
          "Sub Panel Prime", "Old Pos", "Turning off back button"},
         {"Prime Cat > 1", "SelectSubCat"}},
        {"three categories",
         {{1}, {1}, {1}},
         true,
         false,
         false,
         false,
         true,
         titles("Category ", 1, 3),
         {},
         {},
         {"Selecting Root Menu", "Prime Cat > 1", "Primary Cats Category 1", "Primary Cats Category 2",
          "Primary Cats Category 3"},
         {"Prime Cats > 6", "SelectPrimCat", "Sub Panel"}},
        {"seven categories",
         {{1}, {1}, {1}, {1}, {1}, {1}, {1}},
         true,
         false,
         false,
         false,
         true,
         titles("Category ", 1, 7),
         {},
         {},
         {"Prime Cat > 1", "Prime Cats > 6", "Primary Cats Category 7"},
         {"SelectPrimCat"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryWorld lw;
        auto& lib = lw.open(catalogue(c.shape));
        lw.settle();
        EXPECT_EQ(lw.at("Canvas/Primary").activeSelf(), c.primaryPanel);
        EXPECT_EQ(lw.menuShown("Canvas/Secondary"), c.subMenu);
        EXPECT_EQ(lw.menuShown("Canvas/Modules"), c.moduleMenu);
        EXPECT_EQ(lw.backShown("Canvas/Secondary/SubBack"), c.subBack);
        EXPECT_EQ(lw.at("Canvas/Modules/ModBack").activeSelf(), c.moduleBackObject);
        // None of the four shapes opens with a usable back button, since the first menu shown is
        // the top level for that catalogue. The line above asks for the object alone, which may be
        // active with its graphics off.
        EXPECT_FALSE(lw.backShown("Canvas/Modules/ModBack"));
        // All seven root entries are active with paging on; the module list, by contrast, switches
        // off those beyond the first six as it opens.
        EXPECT_EQ(lw.labels(kPrimaryHolder), c.rootEntries);
        EXPECT_EQ(lw.labels(kSubHolder), c.subEntries);
        EXPECT_EQ(lw.labels(kModHolder), c.moduleEntries);
        for (auto& line : c.logged)
            EXPECT_EQ(lw.lines(line), 1) << line;
        for (auto& line : c.notLogged)
            EXPECT_EQ(lw.lines(line), 0) << line;
        EXPECT_FALSE(lib.currentlyAnimating);
        EXPECT_FALSE(lw.at("Canvas/NoClick").activeSelf());
        const bool paged = c.shape.size() > 6;
        EXPECT_EQ(lw.at("Canvas/Primary/CatUp").activeSelf(), paged);
        EXPECT_EQ(lw.at("Canvas/Primary/CatDown").activeSelf(), paged);
        EXPECT_EQ(lw.at("Canvas/Primary/Actions").getComponent<engine::Mask>()->enabled(), paged);
        if (paged) {
            EXPECT_EQ(lw.at(kPrimaryHolder).transform().position().y, 30.0f);
        }
        // With one category no root list is built, so the position image and page number are
        // checked just for two or more.
        if (c.shape.size() > 1) {
            EXPECT_TRUE(lw.at("Canvas/Primary/Position").activeSelf());
            EXPECT_EQ(lib.categoryPageNumber, 1);
        }
    }
}

TEST(LibraryRootMenu, TheSelectionFollowsTheChoices) {
    LibraryWorld lw;
    auto data = catalogue({{2, 3}, {1}});
    lw.open(data);
    lw.settle();
    press(lw, kPrimaryHolder, "Category 1");
    lw.settle();
    EXPECT_EQ(lw.dm().selectedPrimaryCategory, data->primaryCategories[0]);
    EXPECT_EQ(lw.labels(kSubHolder), (std::vector<std::string>{"Sub c1s1", "Sub c1s2"}));
    press(lw, kSubHolder, "Sub c1s2");
    lw.settle();
    EXPECT_EQ(lw.at("Canvas/Modules/Title").getComponent<engine::Text>()->text, "Sub c1s2");
    // Opening a sub-category selects its first module before one has been pressed.
    EXPECT_EQ(lw.dm().selectedModule, data->primaryCategories[0]->subCategories[1]->modules[0]);
    EXPECT_EQ(lw.labels(kModHolder), titles("Module c1s2m", 1, 3));
    press(lw, kModHolder, "Module c1s2m3");
    EXPECT_EQ(lw.dm().selectedModule, data->primaryCategories[0]->subCategories[1]->modules[2]);
}

TEST(LibraryRootMenu, EmptyLevelsAreShownEmptyWithAWarningNamingTheRecord) {
    {
        LibraryWorld lw;
        lw.open(catalogue({}));
        lw.settle();
        EXPECT_TRUE(lw.log->contains("no primary category"));
        EXPECT_TRUE(lw.labels(kPrimaryHolder).empty());
    }
    {
        LibraryWorld lw;
        // Two categories are needed here: with one, the root menu would be skipped and there would
        // be no Category 1 to press.
        lw.open(catalogue({{}, {1}}));
        lw.settle();
        press(lw, kPrimaryHolder, "Category 1");
        lw.settle();
        EXPECT_TRUE(lw.log->contains("Primary category 'c1' has no sub-category"));
        EXPECT_TRUE(lw.menuShown("Canvas/Secondary"));
        EXPECT_TRUE(lw.labels(kSubHolder).empty());
    }
    {
        LibraryWorld lw;
        // One sub-category of no modules opens the module list directly, where there is no first
        // module to select; hence the null selection and the absent log line.
        lw.open(catalogue({{0}}));
        lw.settle();
        EXPECT_TRUE(lw.log->contains("Sub-category 'c1s1' (Sub c1s1) has no module"));
        EXPECT_TRUE(lw.menuShown("Canvas/Modules"));
        EXPECT_EQ(lw.dm().selectedModule, nullptr);
        EXPECT_EQ(lw.lines("Setting this visible"), 0);
    }
}

// Paging the module list of a catalogue with one sub-category of n modules.
TEST(LibraryPaging, SixEntriesAPage) {
    // A case gives the operations and then the state after the last of them: indices of active
    // children, pages moved, page number and final log lines.
    struct Case {
        int entries;
        std::vector<char> ops; // 'd' down, 'u' up
        std::vector<int> visible;
        int pagesMoved; // the holder's local y above its anchor, in pages
        int counter;
        std::vector<std::string> lastLines; // the log's last lines, in order
    };
    auto range = [](int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i)
            v.push_back(i);
        return v;
    };
    // Thirteen entries make pages 0 to 5, 6 to 11 and 12 alone. Down on the last page changes
    // nothing and logs the refusal in place of "Mods Down"; up on the first page logs "Mods Up"
    // and changes nothing.
    const std::vector<Case> cases = {
        {6, {'d'}, range(0, 5), 0, 1, {"Dont go down"}},
        {6, {'u'}, range(0, 5), 0, 1, {"Mods Up"}},
        {7, {}, range(0, 5), 0, 1, {}},
        {7, {'d'}, {6}, 1, 2, {"Mods Down", "We have 7 children", "i starting at 6", "Turning on child 6"}},
        {7,
         {'d', 'u'},
         range(0, 5),
         0,
         1,
         {"Mods Up", "We have 7 children", "i starting at 0", "Turning on child 0", "Turning on child 1",
          "Turning on child 2", "Turning on child 3", "Turning on child 4", "Turning on child 5"}},
        {7, {'d', 'd'}, {6}, 1, 2, {"Turning on child 6", "Dont go down"}},
        {7, {'u'}, range(0, 5), 0, 1, {"Mods Up"}},
        {13,
         {'d'},
         range(6, 11),
         1,
         2,
         {"i starting at 6", "Turning on child 6", "Turning on child 7", "Turning on child 8",
          "Turning on child 9", "Turning on child 10", "Turning on child 11"}},
        {13,
         {'d', 'd'},
         {12},
         2,
         3,
         {"Mods Down", "We have 13 children", "i starting at 12", "Turning on child 12"}},
        {13, {'d', 'd', 'd'}, {12}, 2, 3, {"Turning on child 12", "Dont go down"}},
        {13,
         {'d', 'd', 'u'},
         range(6, 11),
         1,
         2,
         {"Mods Up", "We have 13 children", "i starting at 6", "Turning on child 6", "Turning on child 7",
          "Turning on child 8", "Turning on child 9", "Turning on child 10", "Turning on child 11"}},
        {13, {'u'}, range(0, 5), 0, 1, {"Mods Up"}},
    };
    for (auto& c : cases) {
        std::string name =
            std::to_string(c.entries) + " entries, ops " + std::string(c.ops.begin(), c.ops.end());
        SCOPED_TRACE(name);
        LibraryWorld lw;
        // One category with one sub-category opens directly on the module list, so no presses are
        // needed.
        auto& lib = lw.open(catalogue({{c.entries}}));
        lw.settle();
        auto& holder = lw.at(kModHolder);
        const bool paged = c.entries > 6;
        EXPECT_EQ(lw.at("Canvas/Modules/ModUp").activeSelf(), paged);
        EXPECT_EQ(lw.at("Canvas/Modules/ModMask").getComponent<engine::Mask>()->enabled(), paged);
        const float startY = holder.transform().localPosition().y;
        EXPECT_EQ(startY, paged ? 50.0f : -10.0f); // the anchor, else where it was noted at start
        // Drops the lines from building the list, so the ones compared below come from the paging
        // calls.
        lw.clearLog();
        // Called directly and checked without stepping a frame: a page change is complete when the
        // call returns.
        for (char op : c.ops)
            op == 'd' ? lib.ModulesMovePageDown(&holder) : lib.ModulesMovePageUp(&holder);
        std::vector<int> visible;
        for (int i = 0; i < holder.childCount(); ++i)
            if (holder.child(i)->activeSelf()) visible.push_back(i);
        EXPECT_EQ(visible, c.visible);
        // The holder moves up by pageScrollAmount per page: with thirteen entries, two downs leave
        // it at 50 + 2 * 100 = 250.
        EXPECT_FLOAT_EQ(holder.transform().localPosition().y,
                        startY + 100.0f * static_cast<float>(c.pagesMoved));
        EXPECT_EQ(lib.modulePageNumber, c.counter);
        auto messages = lw.messages();
        // Stops here when too few lines were logged, since the iterator below would otherwise
        // point before the beginning.
        ASSERT_GE(messages.size(), c.lastLines.size());
        EXPECT_EQ(
            std::vector<std::string>(messages.end() - static_cast<long>(c.lastLines.size()), messages.end()),
            c.lastLines);
    }
}

TEST(LibraryPaging, EachListHasItsOwnCounterAndWordAndARebuildStartsAtPageOne) {
    LibraryWorld lw;
    // Eight categories, and seven sub-categories in the first, put both lists over the limit of
    // six, so the two page counters can be moved separately.
    auto& lib = lw.open(catalogue({{1, 1, 1, 1, 1, 1, 1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}}));
    lw.settle();
    auto* root = &lw.at(kPrimaryHolder);
    lib.CategoriesMovePageDown(root);
    EXPECT_EQ(lib.categoryPageNumber, 2);
    EXPECT_TRUE(lw.log->contains("Cats Down"));
    lib.CategoriesMovePageUp(root);
    EXPECT_EQ(lib.categoryPageNumber, 1);
    press(lw, kPrimaryHolder, "Category 1");
    lw.settle();
    EXPECT_TRUE(lw.log->contains("New Pos"));
    EXPECT_TRUE(lw.log->contains("CALLOUT: Transform length is 7"));
    EXPECT_EQ(lw.labels(kSubHolder), titles("Sub c1s", 1, 6));
    EXPECT_EQ(lw.at(kSubHolder).transform().position().y, 40.0f);
    lib.SubCategoriesMovePageDown(&lw.at(kSubHolder));
    EXPECT_EQ(lib.subCatPageNumber, 2);
    EXPECT_TRUE(lw.log->contains("SubCats Down"));
    EXPECT_EQ(lw.labels(kSubHolder), std::vector<std::string>{"Sub c1s7"});
    // Back to the root and into the same category again: the list is rebuilt at its first page.
    lib.OpenPrimaryCategoryPanel();
    lw.settle();
    press(lw, kPrimaryHolder, "Category 1");
    lw.settle();
    EXPECT_EQ(lib.subCatPageNumber, 1);
    EXPECT_EQ(lw.labels(kSubHolder), titles("Sub c1s", 1, 6));
    // Back at the anchor although the list was left on page two, so a rebuild resets the position
    // along with the counter.
    EXPECT_EQ(lw.at(kSubHolder).transform().position().y, 40.0f);
    // A category of six goes back to the noted place with the mask off and no paging buttons.
    lib.OpenPrimaryCategoryPanel();
    lw.settle();
    // Category 2 has a single sub-category, so its list needs no paging. The checks below make
    // sure that nothing is left over from the paged list shown before.
    press(lw, kPrimaryHolder, "Category 2");
    lw.settle();
    EXPECT_TRUE(lw.log->contains("Old Pos"));
    EXPECT_FLOAT_EQ(lw.at(kSubHolder).transform().localPosition().y, -10.0f);
    EXPECT_FALSE(lw.at("Canvas/Secondary/SubMask").getComponent<engine::Mask>()->enabled());
    EXPECT_FALSE(lw.at("Canvas/Secondary/SubUp").activeSelf());
}

// Stage by stage: 0.1 s between stages is five frames.
class LibraryTransitions : public ::testing::Test {
protected:
    LibraryWorld lw;
    LibraryController* lib = nullptr;
    void SetUp() override {
        // Two categories make the root menu open first; Category 1 has two sub-categories of two
        // modules, so both lower levels can be entered by a press.
        lib = &lw.open(catalogue({{2, 2}, {1}}));
        lw.settle();
    }
    void frames(int n) { lw.w().steps(n); }
    // This helper and the next two read collider flags. The paging buttons stay inactive with
    // lists this short, yet the library switches their colliders along with the panel.
    bool subPaging() {
        return lw.colliderOn("Canvas/Secondary/SubUp") && lw.colliderOn("Canvas/Secondary/SubDown");
    }
    bool catPaging() {
        return lw.colliderOn("Canvas/Primary/CatUp") && lw.colliderOn("Canvas/Primary/CatDown");
    }
    bool modPaging() {
        return lw.colliderOn("Canvas/Modules/ModUp") && lw.colliderOn("Canvas/Modules/ModDown");
    }
    bool entryColliders(const std::string& holder) {
        // any keeps an empty holder from passing as enabled. noEntryCollider() is not the
        // opposite: with some colliders on and some off, both return false.
        bool any = false, all = true;
        for (auto* box : lw.at(holder).getComponentsInChildren<engine::BoxCollider>(false)) {
            any = true;
            all = all && box->enabled();
        }
        return any && all;
    }
    bool noEntryCollider(const std::string& holder) {
        for (auto* box : lw.at(holder).getComponentsInChildren<engine::BoxCollider>(false))
            if (box->enabled()) return false;
        return true;
    }
    // The flag and the blocking box must agree. When they differ, neither animating() nor idle()
    // is true, and a test expecting either fails.
    bool animating() { return lib->currentlyAnimating && lw.at("Canvas/NoClick").activeSelf(); }
    bool idle() { return !lib->currentlyAnimating && !lw.at("Canvas/NoClick").activeSelf(); }
    bool moduleBackBool() {
        // Reads the parameter and not the state, which follows later when the Animator is stepped.
        return lw.at("Canvas/Modules/ModBack").getComponent<engine::Animator>()->getBool("DisplayBack");
    }
};

TEST_F(LibraryTransitions, IntoTheSubCategories) {
    press(lw, kPrimaryHolder, "Category 1");
    EXPECT_TRUE(animating());
    EXPECT_TRUE(lw.at("Canvas/Secondary").getComponent<engine::Animator>()->getBool("DisplayMenu"));
    EXPECT_FALSE(lw.at("Canvas/Secondary/SubBack").activeSelf());
    // Four frames fall short of the 0.1 s stage and the fifth completes it, so the two checks pin
    // the moment the back button appears and input is freed.
    frames(4);
    EXPECT_TRUE(animating());
    EXPECT_FALSE(lw.at("Canvas/Secondary/SubBack").activeSelf());
    frames(1);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(lw.backShown("Canvas/Secondary/SubBack"));
    EXPECT_TRUE(lw.colliderOn("Canvas/Secondary/SubBack"));
    // The Animator needs one more frame to act on the trigger set at the end of the stage.
    frames(1);
    EXPECT_EQ(lw.state("Canvas/Secondary/SubBack"), "Shown");
    EXPECT_TRUE(lw.menuShown("Canvas/Secondary"));
    EXPECT_TRUE(entryColliders(kSubHolder));
    EXPECT_TRUE(noEntryCollider(kPrimaryHolder));
    EXPECT_FALSE(catPaging());
    EXPECT_TRUE(subPaging());
}

TEST_F(LibraryTransitions, IntoTheModulesInThreeStages) {
    press(lw, kPrimaryHolder, "Category 1");
    lw.settle();
    press(lw, kSubHolder, "Sub c1s2");
    EXPECT_TRUE(animating());
    // At the press, ModBack gets its graphics and the panel its DisplayMenu, but DisplayBack waits
    // for the first stage to end.
    EXPECT_TRUE(lw.backShown("Canvas/Modules/ModBack"));
    EXPECT_TRUE(lw.at("Canvas/Modules").getComponent<engine::Animator>()->getBool("DisplayMenu"));
    EXPECT_FALSE(moduleBackBool());
    frames(5);
    EXPECT_TRUE(moduleBackBool());
    // Sixth frame: SubBack's Animator is already Hidden while its image and button are still on.
    // They are found off after four more frames, 5 + 1 + 4 = 10, the end of the second stage.
    frames(1);
    EXPECT_EQ(lw.state("Canvas/Secondary/SubBack"), "Hidden");
    EXPECT_TRUE(lw.backShown("Canvas/Secondary/SubBack"));
    EXPECT_TRUE(animating());
    frames(4);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(lw.backShown("Canvas/Secondary/SubBack"));
    EXPECT_FALSE(lw.colliderOn("Canvas/Secondary/SubBack"));
    EXPECT_TRUE(lw.colliderOn("Canvas/Modules/ModBack"));
    EXPECT_TRUE(noEntryCollider(kSubHolder));
    EXPECT_TRUE(entryColliders(kModHolder));
    EXPECT_TRUE(modPaging());
    EXPECT_FALSE(subPaging());
}

TEST_F(LibraryTransitions, BackToTheSubCategoriesAndToTheRoot) {
    press(lw, kPrimaryHolder, "Category 1");
    lw.settle();
    press(lw, kSubHolder, "Sub c1s1");
    lw.settle();
    lw.clearLog();
    lib->OpenSelectedSubCategoryPanel();
    // Compares the whole log right after the call, so an extra line, such as one from rebuilding a
    // list, fails here.
    EXPECT_EQ(lw.messages(),
              (std::vector<std::string>{"OpenSelectSubCatPanel", "Sub Panel", "Sub Panel Back"}));
    EXPECT_TRUE(lw.backShown("Canvas/Secondary/SubBack"));
    EXPECT_FALSE(lw.colliderOn("Canvas/Modules/ModBack"));
    EXPECT_FALSE(moduleBackBool());
    // The module panel is still Shown when the call returns; it is found hidden one frame after
    // the stage ends.
    EXPECT_TRUE(lw.menuShown("Canvas/Modules"));
    frames(1);
    EXPECT_EQ(lw.state("Canvas/Secondary/SubBack"), "Shown");
    frames(4);
    EXPECT_TRUE(idle());
    frames(1);
    EXPECT_FALSE(lw.menuShown("Canvas/Modules"));
    EXPECT_FALSE(lw.backShown("Canvas/Modules/ModBack"));
    EXPECT_TRUE(lw.colliderOn("Canvas/Secondary/SubBack"));
    EXPECT_TRUE(entryColliders(kSubHolder));
    EXPECT_TRUE(noEntryCollider(kModHolder));
    EXPECT_FALSE(modPaging());
    EXPECT_TRUE(subPaging());
    // Nothing was rebuilt.
    EXPECT_EQ(lw.lines("SelectPrimCat"), 0);
    EXPECT_EQ(lw.labels(kSubHolder), (std::vector<std::string>{"Sub c1s1", "Sub c1s2"}));

    lw.clearLog();
    lib->OpenPrimaryCategoryPanel();
    EXPECT_EQ(lw.messages(), (std::vector<std::string>{"OpenPrimaryCategoryPanel", "Prime Panel"}));
    // SubBack loses its collider at once but keeps its image and button for now, so it cannot be
    // pointed at while its hiding animation runs.
    EXPECT_FALSE(lw.colliderOn("Canvas/Secondary/SubBack"));
    frames(1);
    EXPECT_EQ(lw.state("Canvas/Secondary/SubBack"), "Hidden");
    EXPECT_TRUE(lw.backShown("Canvas/Secondary/SubBack"));
    frames(4);
    EXPECT_TRUE(idle());
    frames(1);
    EXPECT_FALSE(lw.backShown("Canvas/Secondary/SubBack"));
    EXPECT_FALSE(lw.menuShown("Canvas/Secondary"));
    EXPECT_TRUE(entryColliders(kPrimaryHolder));
    EXPECT_TRUE(noEntryCollider("Canvas/Secondary"));
    EXPECT_TRUE(catPaging());
    EXPECT_FALSE(subPaging());
    EXPECT_EQ(lw.labels(kPrimaryHolder), titles("Category ", 1, 2));
}

TEST_F(LibraryTransitions, ARequestDuringOneIsDroppedButItsListIsStillBuilt) {
    press(lw, kPrimaryHolder, "Category 1");
    // Two of the stage's five frames, so the first transition is still running when the second
    // press comes.
    frames(2);
    lw.clearLog();
    press(lw, kPrimaryHolder, "Category 2");
    // The new transition is refused, but the press still changes the selection and the list: once
    // the first transition ends, the panel shows the entries of Category 2.
    EXPECT_EQ(lw.lines("Animation killed"), 1);
    EXPECT_EQ(lw.lines("Sub Panel"), 0);
    EXPECT_TRUE(lw.at("Canvas/NoClick").activeSelf());
    lw.settle();
    EXPECT_TRUE(idle());
    EXPECT_EQ(lw.labels(kSubHolder), std::vector<std::string>{"Sub c2s1"});
    EXPECT_EQ(lw.dm().selectedPrimaryCategory->categoryID, "c2");
}

TEST(LibraryLerp, FirstCallAtOnceLastCallTheTargetAndNoDurationAtOnce) {
    LibraryWorld lw;
    auto& lib = lw.open(catalogue({{1}, {1}}));
    lw.settle();
    std::vector<float> values;
    lib.startRoutine(lib.LerpValue([&values](float v) { values.push_back(v); }, 2.0f, 12.0f, 0.1f));
    ASSERT_EQ(values.size(), 1u);
    // startRoutine runs the routine up to its first wait, so one value is there before a frame is
    // stepped. A frame of 0.02 s is a fifth of the 0.1 s duration: 2 + 10 * 0.2 = 4.
    EXPECT_FLOAT_EQ(values[0], 2.0f + 10.0f * 0.2f);
    lw.w().steps(10);
    // Five steps of 0.02 s add up to 0.1 s, but the float sum may fall just short of it, so a
    // sixth call is accepted.
    ASSERT_GE(values.size(), 5u);
    EXPECT_LE(values.size(), 6u);
    EXPECT_EQ(values.back(), 12.0f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    const std::size_t calls = values.size();
    lw.w().steps(5);
    EXPECT_EQ(values.size(), calls);

    // A duration of zero or less cannot serve as a divisor; it gives a single call with the
    // target.
    for (float duration : {0.0f, -1.0f}) {
        values.clear();
        lib.startRoutine(lib.LerpValue([&values](float v) { values.push_back(v); }, 2.0f, 12.0f, duration));
        lw.w().steps(3);
        EXPECT_EQ(values, std::vector<float>{12.0f});
    }
}

TEST(LibraryRadial, TheCategoriesFanOutWithTheirLabelsOffWhileItOpens) {
    LibraryWorld lw; // transitionDuration 0.2 s
    lw.open(catalogue({{1}, {1}, {1}, {1}}));
    auto& radialObject = lw.at(kPrimaryHolder);
    auto* radial = radialObject.getComponent<RadialLayoutGroup>();
    auto* fill = radialObject.getComponent<engine::Image>();
    lw.w().steps(3); // the root menu's frame, the opening's frame, its first step
    EXPECT_GT(radial->Arc, 0.0f);
    EXPECT_LT(radial->Arc, 360.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount * 360.0f, radial->Arc);
    for (auto* label : lw.at("Canvas/Primary/Actions").getComponentsInChildren<engine::Text>(true))
        EXPECT_FALSE(label->enabled());
    lw.settle();
    EXPECT_EQ(radial->Arc, 360.0f);
    EXPECT_EQ(fill->fillAmount, 1.0f);
    for (auto* label : lw.at("Canvas/Primary/Actions").getComponentsInChildren<engine::Text>(true))
        EXPECT_TRUE(label->enabled());
    // Four buttons a quarter turn apart around the group.
    const glm::vec3 centre = radialObject.transform().position();
    // The angle runs counterclockwise from the top at radius 1: i = 0 gives (0, 1), i = 1 gives
    // (-1, 0), then (0, -1) and (1, 0). The full arc is divided by the number of buttons, so the
    // fourth does not land on the first.
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(90.0f * static_cast<float>(i));
        const glm::vec3 want = centre + glm::vec3(-std::sin(a), std::cos(a), 0.0f);
        EXPECT_NEAR(glm::distance(radialObject.child(i)->transform().position(), want), 0.0f, 1e-4f) << i;
    }
}

} // namespace
