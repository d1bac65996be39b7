/*
 * Pins down when a World calls component hooks and when objects really disappear. Recorder
 * components write each hook into a Journal, and the tests compare its lines after loading,
 * stepping, toggling or destroying. Activation hooks run at once, starts and updates wait for a
 * step, and destroyed objects last until the end of that step. The remaining tests cover object
 * queries, scene unloading, per-world stores, the integer clock and seeded random numbers.
 */
#include "support/CoreFixtures.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::Journal;
using vrs::test::Recorder;

namespace {

struct LoadedScene {
    Journal journal; // outlives the world, whose teardown still runs hooks
    World world;
    Scene* scene = nullptr;
    // root A (active) -> A1 (active), A2 (inactive) ; root B (active)
    SceneObject *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;

    // Builds the tree between beginLoad and endLoad, which holds back the hooks until the whole
    // scene exists.
    void load() {
        scene = &world.createScene("Test");
        world.beginLoad();
        a = &scene->createObject("A");
        a->addComponent<Recorder>(&journal, "A");
        a1 = &scene->createObject("A1", a);
        a1->addComponent<Recorder>(&journal, "A1");
        a2 = &scene->createObject("A2", a);
        a2->addComponent<Recorder>(&journal, "A2");
        // This comes after the component was added, yet A2 does not awake, because loading is
        // still in progress. Outside a load, adding a component to an active object awakes it
        // immediately.
        a2->setActive(false);
        b = &scene->createObject("B");
        b->addComponent<Recorder>(&journal, "B");
        auto faults = world.endLoad(scene->rootObjects());
        EXPECT_TRUE(faults.empty());
    }
};

TEST(Lifecycle, EveryActiveObjectAwakesDepthFirstBeforeAnyStart) {
    LoadedScene s;
    s.load();
    // Each component's onEnable directly follows its own awake, and A's child comes before the
    // next root, B.
    EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"A:awake", "A:onEnable", "A1:awake", "A1:onEnable",
                                                         "B:awake", "B:onEnable"}));
    s.world.step();
    // Starts come first in the frame, then updates; the inactive A2 neither awoke nor started.
    std::vector<std::string> frame(s.journal.lines.begin() + 6, s.journal.lines.end());
    EXPECT_EQ(frame, (std::vector<std::string>{"A:start", "A1:start", "B:start", "A:update", "A1:update",
                                               "B:update"}));
}

TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivatedAndStartsBeforeItsFirstUpdate) {
    LoadedScene s;
    s.load();
    // The other objects have started by now, so the only start seen later belongs to A2.
    s.world.steps(2);
    s.journal.lines.clear();
    s.a2->setActive(true);
    EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"A2:awake", "A2:onEnable"}));
    s.world.step();
    EXPECT_EQ(s.journal.only(":start"), std::vector<std::string>{"A2:start"});
    // Start and first update fall in the same step.
    EXPECT_EQ(s.journal.count("A2:update"), 1);
}

TEST(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationEnablesWithoutSecondAwake) {
    LoadedScene s;
    s.load();
    s.world.step();
    s.journal.lines.clear();
    s.a->setActive(false);
    // The parent is disabled before its child. A2 gets no onDisable, since it was never enabled.
    EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"A:onDisable", "A1:onDisable"}));
    s.journal.lines.clear();
    s.world.step();
    EXPECT_EQ(s.journal.count("A:update"), 0);
    EXPECT_EQ(s.journal.count("A1:update"), 0);
    EXPECT_EQ(s.journal.count("B:update"), 1);
    s.journal.lines.clear();
    s.a->setActive(true);
    // A2 stays out because its own active flag is still off; reactivating the parent does not
    // change it.
    EXPECT_EQ(s.journal.lines, (std::vector<std::string>{"A:onEnable", "A1:onEnable"}));
    s.world.step();
    EXPECT_EQ(s.journal.count("A:start"), 0); // started once only
}

TEST(Lifecycle, DisablingAComponentStopsItsUpdatesButNotItsRoutines) {
    Journal j;
    World w;
    Scene& sc = w.createScene("S");
    auto& r = sc.createObject("X").addComponent<Recorder>(&j, "X");
    int ticks = 0;
    // The counter is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. A capture would live in the lambda object and be valid only as long as that object
    // is.
    auto routine = [](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await nextFrame();
        }
    };
    r.startRoutine(routine(&ticks));
    w.step();
    r.setEnabled(false);
    int before = r.updates;
    int ticksBefore = ticks;
    w.steps(3);
    EXPECT_EQ(r.updates, before);
    // The routine resumes once per step, so three steps add exactly three ticks even though
    // updates have stopped.
    EXPECT_EQ(ticks, ticksBefore + 3);
    EXPECT_EQ(j.count("X:onDisable"), 1);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadEmptyAfter) {
    Journal j;
    World w;
    Scene& sc = w.createScene("S");
    SceneObject& o = sc.createObject("Doomed");
    auto& rec = o.addComponent<Recorder>(&j, "D");
    SceneObject& child = sc.createObject("Child", &o);
    // References and pointers to these objects dangle once they are destroyed; a Ref can still be
    // asked and reads as empty.
    Ref<SceneObject> objRef(&o), childRef(&child);
    Ref<Recorder> compRef(&rec);
    w.step();
    w.destroy(o);
    EXPECT_TRUE(objRef);       // still there until the frame ends
    EXPECT_EQ(j.count("D:onDestroy"), 0);
    EXPECT_EQ(w.findObject("Doomed"), nullptr); // but no longer found
    w.step();
    EXPECT_FALSE(objRef);
    // Only the parent was passed to destroy; the child goes with it.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_TRUE(compRef.expired());
    EXPECT_EQ(j.count("D:onDisable"), 1);
    EXPECT_EQ(j.count("D:onDestroy"), 1);
    EXPECT_EQ(sc.rootCount(), 0);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
    Journal j;
    World w;
    Scene& sc = w.createScene("S");
    SceneObject& o = sc.createObject("O");
    auto& rec = o.addComponent<Recorder>(&j, "R");
    Ref<Recorder> ref(&rec);
    // Passing a component rather than its object removes just that component, again at the end of
    // the step.
    w.destroy(rec);
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.components().size(), 0u);
    EXPECT_EQ(j.count("R:onDestroy"), 1);
}

TEST(Lifecycle, ComponentAddedToAnActiveObjectAwakesAtOnceAndStartsNextFrame) {
    Journal j;
    World w;
    Scene& sc = w.createScene("S");
    SceneObject& o = sc.createObject("O");
    // Completes a frame first, so the component is added to a world that is already running.
    w.step();
    o.addComponent<Recorder>(&j, "late");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late:awake", "late:onEnable"}));
    w.step();
    EXPECT_EQ(j.lines[2], "late:start");
}

TEST(Lifecycle, ComponentsWithoutUpdateLeaveTheUpdateList) {
    Journal j;
    World w;
    Scene& sc = w.createScene("S");
    for (int i = 0; i < 10; ++i) sc.createObject("P" + std::to_string(i)).addComponent<vrs::test::Plain>();
    auto& r = sc.createObject("R").addComponent<Recorder>(&j, "R");
    w.steps(3);
    // One update per step, with ten Plain components alongside.
    EXPECT_EQ(r.updates, 3);
}

TEST(Queries, FindByNamePathAndTypeAcrossScenes) {
    World w;
    Scene& s1 = w.createScene("One");
    Scene& s2 = w.createScene("Two");
    SceneObject& root = s1.createObject("Root");
    SceneObject& panel = s1.createObject("Panel", &root);
    SceneObject& hidden = s2.createObject("Hidden");
    hidden.addComponent<vrs::test::Plain>();
    hidden.setActive(false);
    panel.addComponent<vrs::test::Plain>();
    panel.setTag("Panel");

    EXPECT_EQ(w.findObject("Panel"), &panel);
    EXPECT_EQ(w.findObject("Root/Panel"), &panel);
    EXPECT_EQ(w.findObject("Hidden"), nullptr); // inactive objects are not found by name
    EXPECT_EQ(root.transform().find("Panel"), &panel.transform());
    // By default only components on active objects count, which leaves Panel's; passing true adds
    // Hidden's from the other scene.
    EXPECT_EQ(w.findAll<vrs::test::Plain>().size(), 1u);
    EXPECT_EQ(w.findAll<vrs::test::Plain>(true).size(), 2u);
    EXPECT_EQ(root.getComponentInChildren<vrs::test::Plain>(), panel.getComponent<vrs::test::Plain>());
    // The search upwards begins with the object itself, so Panel finds its own component.
    EXPECT_EQ(panel.getComponentInParent<vrs::test::Plain>(), panel.getComponent<vrs::test::Plain>());
    EXPECT_EQ(w.findObjectsWithTag("Panel").size(), 1u);
    panel.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<vrs::test::Plain>(), nullptr);
    EXPECT_NE(root.getComponentInChildren<vrs::test::Plain>(true), nullptr);
}

TEST(Scenes, PersistentObjectsSurviveUnloadAndTheStoreIsPerWorld) {
    World w;
    Scene& s = w.createScene("First");
    SceneObject& keep = s.createObject("Keep");
    SceneObject& drop = s.createObject("Drop");
    Ref<SceneObject> keepRef(&keep), dropRef(&drop);
    // Has to happen before the unload: it moves the object into the persistent scene, out of the
    // one about to go.
    w.dontDestroyOnLoad(keep);
    // Takes effect immediately, so the Refs are checked without a step.
    w.unloadSceneNow(s);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(keep.scene(), &w.persistentScene());

    struct Counter {
        int n = 0;
    };
    World other;
    w.store<Counter>().n = 5;
    // A store entry is created on first use, separately in each world, so the 5 written to w does
    // not show here.
    EXPECT_EQ(other.store<Counter>().n, 0);
    EXPECT_EQ(w.store<Counter>().n, 5);
}

TEST(Clock, FiftyHeadlessFramesAreExactlyOneSecond) {
    World w;
    w.steps(50);
    // Time is counted in whole ticks: 50 frames of 20000 make exactly 1000000, with no rounding
    // error as summed float seconds would have.
    EXPECT_EQ(w.time().ticks(), kTicksPerSecond);
    EXPECT_EQ(w.time().frameCount(), 50);
    EXPECT_EQ(w.fixedStepsRun(), 50);
    EXPECT_FLOAT_EQ(w.time().deltaTime(), 0.02f);
    w.time().setTimeScale(0.0f);
    w.steps(5);
    EXPECT_EQ(w.time().ticks(), kTicksPerSecond); // paused: scaled time and fixed steps stand still
    EXPECT_EQ(w.fixedStepsRun(), 50);
    // Unscaled time ignores the zero time scale and gains 20000 ticks in each of the five paused
    // frames.
    EXPECT_EQ(w.time().unscaledTicks(), kTicksPerSecond + 5 * 20000);
}

TEST(Clock, LongFramesRunSeveralFixedSteps) {
    World w;
    w.frame(secondsToTicks(0.07));
    EXPECT_EQ(w.fixedStepsRun(), 3); // 0.06 of 0.07 s
    w.frame(secondsToTicks(0.01));
    // The 0.01 s left over from the long frame is kept; with this 0.01 s it fills one more fixed
    // step of 0.02 s.
    EXPECT_EQ(w.fixedStepsRun(), 4);
}

TEST(Random, SeededWorldsRepeatAndRangeExcludesTheUpperBound) {
    WorldOptions o;
    o.seed = 42;
    World a(o), b(o);
    for (int i = 0; i < 100; ++i) {
        // Both worlds must draw the same number of times per turn, or their sequences would drift
        // apart. Possible values are 0, 1 and 2.
        int x = a.random().range(0, 3);
        EXPECT_EQ(x, b.random().range(0, 3));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.random().range(5, 5), 5);
}

} // namespace
