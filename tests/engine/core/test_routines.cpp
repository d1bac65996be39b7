/*
 * Tests coroutine routines and delayed calls by stepping a World by hand and noting the frame in
 * which each part of a routine runs. A new world is at frame 0 and each step adds 0.02 s, so a
 * delay can be turned into a frame number. startRoutine runs the body at once up to its first
 * suspension; later parts run inside world.step(). A routine belongs to the component it was
 * started on and ends with that component's activity, through a handle, or by returning.
 */
#include "support/CoreFixtures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Records the frame at which each step of a routine ran.
struct Trace {
    std::vector<std::int64_t> frames;
    bool ended = false;
};

class Host : public Component {};

// Members are initialised from top to bottom, and each reference is taken from the one above it,
// so the order of these lines must stay.
struct RoutineWorld {
    World world;
    Scene& scene = world.createScene("R");
    SceneObject& obj = scene.createObject("Host");
    Host& host = obj.addComponent<Host>();
    std::int64_t frame() { return world.time().frameCount(); }
};

// The pointers are kept in the coroutine across the wait, so the world and the trace have to
// outlive it.
Routine waitSteps(World* w, Trace* t, float seconds) {
    t->frames.push_back(w->time().frameCount());
    co_await wait(seconds);
    t->frames.push_back(w->time().frameCount());
    t->ended = true;
}

struct WaitCase {
    const char* name;
    float seconds;
    std::int64_t resumeFrame; // started in frame 1 (time 0.02)
};

class WaitTiming : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTiming, ResumesOnTheFirstLaterFrameWhoseElapsedTimeReachesTheWait) {
    RoutineWorld r;
    r.world.step(); // frame 1
    Trace t;
    r.host.startRoutine(waitSteps(&r.world, &t, GetParam().seconds));
    ASSERT_EQ(t.frames.size(), 1u);
    EXPECT_EQ(t.frames[0], 1); // the first step runs inside startRoutine
    // The limit of 200 steps lets a routine that never resumes fail the test instead of hanging
    // it; the longest case needs 50.
    for (int i = 0; i < 200 && !t.ended; ++i) r.world.step();
    ASSERT_TRUE(t.ended);
    EXPECT_EQ(t.frames[1], GetParam().resumeFrame);
}

// Each wait starts at 0.02 s. For justOver the goal is 0.041 s, which frame 2 (0.04 s) misses and
// frame 3 (0.06 s) reaches; for fraction it is 0.17 s, reached in frame 9 (0.18 s). A wait of zero
// still suspends until the next frame.
INSTANTIATE_TEST_SUITE_P(Table, WaitTiming,
                         ::testing::Values(WaitCase{"zero", 0.0f, 2}, WaitCase{"oneStep", 0.02f, 2},
                                           WaitCase{"justOver", 0.021f, 3}, WaitCase{"oneSecond", 1.0f, 51},
                                           WaitCase{"fraction", 0.15f, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// Never returns, so it has to be stopped from outside. The count is one for the start plus one for
// each frame it lives through.
Routine counter(int* n) {
    for (;;) {
        ++*n;
        co_await nextFrame();
    }
}

TEST(Routines, StoppedByAnotherComponentThroughItsHandle) {
    RoutineWorld r;
    int n = 0;
    RoutineHandle h = r.host.startRoutine(counter(&n));
    r.world.steps(2);
    // One count from startRoutine and two from the steps.
    EXPECT_EQ(n, 3);
    auto& other = r.scene.createObject("Other").addComponent<Host>();
    // other did not start the routine; the handle alone is enough to stop it.
    other.stopRoutine(h);
    EXPECT_FALSE(h.running());
    r.world.steps(3);
    EXPECT_EQ(n, 3);
}

Routine awaitOther(RoutineHandle target, Trace* t, World* w) {
    co_await target;
    t->frames.push_back(w->time().frameCount());
    t->ended = true;
}

TEST(Routines, AwaitingARoutineThatIsStoppedResumes) {
    RoutineWorld r;
    int n = 0;
    RoutineHandle target = r.host.startRoutine(counter(&n));
    Trace t;
    r.host.startRoutine(awaitOther(target, &t, &r.world));
    r.world.steps(2);
    EXPECT_FALSE(t.ended);
    // Stopping counts as an end for whoever waits on the handle, so the waiting routine goes on in
    // the next step and is not left hanging.
    target.stop();
    r.world.step();
    EXPECT_TRUE(t.ended);
}

Routine child(World* w, Trace* t) {
    co_await wait(0.1f);
    t->frames.push_back(w->time().frameCount());
}
Routine parent(World* w, Trace* t) {
    // Awaiting a Routine directly starts it and waits for its end, without a startRoutine call or
    // a handle.
    co_await child(w, t);
    t->frames.push_back(w->time().frameCount());
    t->ended = true;
}

TEST(Routines, AwaitingAFreshRoutineResumesInTheFrameItEnds) {
    RoutineWorld r;
    Trace t;
    r.host.startRoutine(parent(&r.world, &t));
    for (int i = 0; i < 20 && !t.ended; ++i) r.world.step();
    ASSERT_EQ(t.frames.size(), 2u);
    EXPECT_EQ(t.frames[0], t.frames[1]);
    // The wait of 0.1 s begins at time 0 and is over after five steps; parent adds its entry in
    // that same frame.
    EXPECT_EQ(t.frames[0], 5);
}

TEST(Routines, OwnerDeactivationStopsThemAndReactivationDoesNotResume) {
    RoutineWorld r;
    int n = 0;
    RoutineHandle h = r.host.startRoutine(counter(&n));
    r.world.step();
    r.obj.setActive(false);
    EXPECT_FALSE(h.running());
    r.obj.setActive(true);
    r.world.steps(2);
    // One count at the start and one in the first step. Had the routine survived the deactivation,
    // the last two steps would have raised n to 4.
    EXPECT_EQ(n, 2);
}

TEST(Routines, OwnerIsTheComponentStartingItWhoeverCalls) {
    RoutineWorld r;
    auto& owner = r.scene.createObject("Owner").addComponent<Host>();
    int n = 0;
    // Started by code of the host, on the owner's behalf.
    RoutineHandle h = owner.startRoutine(counter(&n));
    r.obj.setActive(false); // the caller's object going away changes nothing
    r.world.step();
    EXPECT_TRUE(h.running());
    // The test looks at the handle after one more step, so it does not settle whether destroy
    // stops the routine at once.
    r.world.destroy(owner.sceneObject());
    r.world.step();
    EXPECT_FALSE(h.running());
}

// Stops itself through a copy of its own handle. The line after stopRoutine still runs, since a
// coroutine can be left only where it suspends.
Routine selfStopper(Component* owner, int* steps, bool* afterStop) {
    auto me = co_await self();
    ++*steps;
    co_await nextFrame();
    ++*steps;
    RoutineHandle copy = me;
    owner->stopRoutine(copy); // takes effect at the next suspension
    *afterStop = true;
    co_await nextFrame();
    ++*steps; // never reached
}

TEST(Routines, SelfStopTakesEffectAtTheNextSuspension) {
    RoutineWorld r;
    int steps = 0;
    bool after = false;
    RoutineHandle h = r.host.startRoutine(selfStopper(&r.host, &steps, &after));
    r.world.steps(3);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(after);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(r.world.routines().activeCount(), 0u);
}

Routine untilFlag(bool* flag, Trace* t, World* w) {
    co_await until([flag] { return *flag; });
    t->frames.push_back(w->time().frameCount());
}

TEST(Routines, UntilGoesOnAtOnceWhenTrueElseOnTheFrameItBecomesTrue) {
    RoutineWorld r;
    bool flag = true;
    Trace t;
    r.host.startRoutine(untilFlag(&flag, &t, &r.world));
    // The condition already holds, so the routine runs to its end inside startRoutine, at frame 0.
    EXPECT_EQ(t.frames, std::vector<std::int64_t>{0});
    flag = false;
    Trace t2;
    r.host.startRoutine(untilFlag(&flag, &t2, &r.world));
    r.world.steps(3);
    EXPECT_TRUE(t2.frames.empty());
    flag = true;
    r.world.step();
    // Three steps pass with the flag down; it is raised before the fourth, which is the frame
    // recorded.
    EXPECT_EQ(t2.frames, std::vector<std::int64_t>{4});
}

Routine realtimeWait(Trace* t, World* w) {
    co_await waitRealtime(0.1f);
    t->frames.push_back(w->time().frameCount());
}

TEST(Routines, RealtimeWaitIgnoresTheTimeScale) {
    RoutineWorld r;
    r.world.time().setTimeScale(0.0f);
    Trace t, scaled;
    r.host.startRoutine(realtimeWait(&t, &r.world));
    r.host.startRoutine(waitSteps(&r.world, &scaled, 0.1f));
    r.world.steps(10);
    // With a time scale of 0 each step still counts as 0.02 s of real time, so 0.1 s is over in
    // frame 5.
    EXPECT_EQ(t.frames, std::vector<std::int64_t>{5});
    EXPECT_EQ(scaled.frames.size(), 1u); // scaled time stands still
}

Routine phases(std::vector<std::string>* out) {
    co_await endOfFrame();
    out->push_back("end");
    co_await fixedStep();
    out->push_back("fixed");
    co_await nextFrame();
    out->push_back("next");
}

class PhaseProbe : public Component {
public:
    // Has to be set before the next step, because the three callbacks use it without a null check.
    std::vector<std::string>* out = nullptr;

protected:
    void update() override { out->push_back("update"); }
    void fixedUpdate() override { out->push_back("fixedUpdate"); }
    void lateUpdate() override { out->push_back("late"); }
};

TEST(Routines, PhasesFollowTheFrameOrder) {
    RoutineWorld r;
    std::vector<std::string> out;
    auto& probe = r.obj.addComponent<PhaseProbe>();
    probe.out = &out;
    r.world.step(); // probe starts
    // Drops what frame 1 recorded, so that the list begins with frame 2.
    out.clear();
    r.host.startRoutine(phases(&out));
    r.world.steps(3);
    // After "end" the fixed phase of frame 2 is past, so fixedStep resumes in frame 3, behind
    // fixedUpdate. nextFrame is awaited there before update has run, and still it waits for frame
    // 4, where it resumes between update and lateUpdate.
    EXPECT_EQ(out, (std::vector<std::string>{"fixedUpdate", "update", "late", "end",          // frame 2
                                             "fixedUpdate", "fixed", "update", "late",        // frame 3
                                             "fixedUpdate", "update", "next", "late"}));      // frame 4
}

TEST(Routines, StartOnAnInactiveObjectIsRefusedWithAnError) {
    RoutineWorld r;
    LogCapture cap(r.world.log());
    r.obj.setActive(false);
    int n = 0;
    RoutineHandle h = r.host.startRoutine(counter(&n));
    EXPECT_FALSE(h.running());
    // The body has not even run to its first suspension, which would have made n 1.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(cap.contains("inactive"));
}

TEST(Invoke, DelayedAndRepeatingCallsAndCancel) {
    RoutineWorld r;
    int once = 0, rep = 0;
    r.host.invoke([&] { ++once; }, 0.1f, "once");
    r.host.invoke([&] { ++rep; }, 0.0f, "rep");
    // The last two arguments are the delay and the interval. The calls fall due at 0, 0.04 and
    // 0.08 s, and the next at 0.12 s would be frame 6, after the cancel.
    r.world.routines().invoke(r.host, "repeat", [&] { ++rep; }, 0.0f, 0.04f);
    r.world.steps(4);
    EXPECT_EQ(once, 0);
    r.world.step();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 1 + 3); // one-shot at frame 1; repeating at frames 1, 2 and 4
    r.host.cancelInvoke("repeat");
    r.world.steps(4);
    EXPECT_EQ(rep, 4);
    EXPECT_FALSE(r.host.isInvoking("repeat"));
}

} // namespace
