// The driver as the runners reach it: through the phase host found in the scene.
#include "scenario/core/PhaseHost.h"
#include "test_driver_fixture.h"

#include <gtest/gtest.h>

using vrs::test::call;
using vrs::test::DriverScene;
using vrs::test::json;
using vrs::test::titlePhase;

namespace {

// Each phase gets its own after-phase call, "after0" to "after2", so a log line tells whose event
// ran.
json threeTitles() {
    json phases = json::array({titlePhase("First"), titlePhase("Second"), titlePhase("Third")});
    for (int i = 0; i < 3; ++i)
        phases[i]["runAfterPhase"] = json::array({call("DebugFunction", "after" + std::to_string(i))});
    return phases;
}

// A phase played by a runner instead of a title panel. It has one item, "Hook", and its object
// reference names "Dummy".
json checklistPhase() {
    json checklist = titlePhase("Check", json::array(), "Checklist");
    checklist["checklistItems"] = json::array({{{"itemHeading", "Hook"}}});
    checklist["objectForChecklist"] = vrs::test::ref("Dummy");
    return checklist;
}

// One row of the table: what is passed to PhaseDone, and the index, panel and log line expected
// one step later.
struct DoneCase {
    const char* name;
    bool repeat;
    int expectCurrent;
    int expectShown; // the panel on show afterwards; -1 for none
    const char* expectNextLog;
};

class PhaseDone : public ::testing::TestWithParam<DoneCase> {};

// The checklist runner plays phase 1 while the index stands one before it, then hands back.
TEST_P(PhaseDone, GoesPastThePhaseOrPlaysItAgain) {
    const DoneCase& c = GetParam();
    DriverScene s("Rift", json::array({titlePhase("First"), checklistPhase(), titlePhase("Third")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    PhaseHost* host = s.world.findFirst<PhaseHost>();
    // The driver is found through its base type. The cast makes both sides PhaseHost pointers to
    // the same object.
    ASSERT_EQ(host, static_cast<PhaseHost*>(s.dsb));
    host->StartNextPhase();
    s.world.step();
    // The index stays at 0 while phase 1 plays, and the title panel of phase 0 is already hidden.
    ASSERT_EQ(host->GetCurrentPhaseIndex(), 0);
    ASSERT_FALSE(s.shown(0));

    host->PhaseDone(c.repeat);
    s.world.step();

    EXPECT_EQ(host->GetCurrentPhaseIndex(), c.expectCurrent);
    // Compares addresses: the host hands out the element of phaseList itself and not a copy.
    EXPECT_EQ(host->GetCurrentPhase(), &s.dsb->phaseList[c.expectCurrent]);
    // With -1 no index matches, so all three panels must be hidden.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.shown(i), i == c.expectShown) << "panel " << i;
    // The bool counts as 0 or 1. On a repeat "Start next Phase 0" is logged twice, by the first
    // StartNextPhase and by the replay. On an advance "Start next Phase 1" is logged once.
    EXPECT_EQ(s.count(c.expectNextLog), 1 + c.repeat);
}

INSTANTIATE_TEST_SUITE_P(Table, PhaseDone,
                         ::testing::Values(DoneCase{"Advance", false, 2, 2, "Start next Phase 1"},
                                           DoneCase{"Repeat", true, 0, -1, "Start next Phase 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhaseHost, ReturnToPhaseHidesTheCurrentPanelAndMakesThePhaseCurrentForItsEvents) {
    DriverScene s("Rift", threeTitles());
    ASSERT_NE(s.dsb, nullptr) << s.error;
    PhaseHost* host = s.world.findFirst<PhaseHost>();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(s.shown(0));

    // No world step follows before the checks, so the panel, the index and panelTo must all change
    // within the call.
    host->ReturnToPhase(2);

    EXPECT_FALSE(s.shown(0));
    EXPECT_EQ(host->GetCurrentPhaseIndex(), 2);
    EXPECT_EQ(s.dsb->panelTo, 2);
    // Runs the event of the phase that panelTo points at, here "after2", although panel 0 was the
    // one on show.
    s.dsb->RunPanelEvent();
    EXPECT_EQ(s.count("Debug called from after2"), 1);
    // The last phase is current: going on shows it again.
    host->StartNextPhase();
    s.world.step();
    EXPECT_TRUE(s.shown(2));
    EXPECT_FALSE(s.shown(1));
}

TEST(PhaseHost, NoCurrentPhaseWhileAJumpToTheFirstPhaseRunsItsRunner) {
    DriverScene s("Rift", json::array({checklistPhase(), titlePhase("After")}));
    ASSERT_NE(s.dsb, nullptr) << s.error;
    PhaseHost* host = s.world.findFirst<PhaseHost>();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->GetCurrentPhase(), &s.dsb->phaseList[0]);

    // The jump sets the index one before its target, so for phase 0 it is -1. GetCurrentPhase must
    // then give null, as there is no such element.
    s.dsb->ChangePhaseTo(0);

    EXPECT_EQ(host->GetCurrentPhaseIndex(), -1);
    EXPECT_EQ(host->GetCurrentPhase(), nullptr);
    // Finishing moves from -1 to 1, the same two places as from 0 to 2 in the PhaseDone table.
    host->PhaseDone(false);
    s.world.step();
    EXPECT_EQ(host->GetCurrentPhaseIndex(), 1);
    EXPECT_TRUE(s.shown(1));
}

} // namespace
