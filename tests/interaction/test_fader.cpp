/*
 * Checks the screen fader frame by frame: the alpha it writes, when its callback lists run, and
 * which fades start by themselves. FaderRig builds the scene and, unless told not to, runs the
 * first step so that the fader has started. fadeModel computes the expected alpha per step with
 * the same float arithmetic, and drive records what the fader really does, so the two can be
 * compared by step index. Index 0 stands for the state right after the call, before another frame
 * has run. Later tests cover overlapping fades, scene loading, fades owned by other components,
 * and start-up by scene and platform.
 */
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "interaction/fades/Fader.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "support/MemorySource.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace engine;

namespace {

// The time of one world step in seconds, so 50 steps make one second. The model has to advance by
// the same amount as the world, or its indexes no longer match.
constexpr float kStep = 0.02f;

// A scene with a platform set-up and one fader on a full-screen image; started by the first step.
struct FaderRig {
    // The order of these members matters: log is initialised from world, so world must be
    // constructed first and destroyed last.
    World world;
    LogCapture log{world.log()};
    Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;
    Image* image = nullptr;
    // A Ref tests false once its component has been destroyed, which the scene-loading and
    // destruction tests rely on.
    Ref<Fader> fader;

    // "Library" on "Rift" starts no fade by itself, which suits the timing cases.
    explicit FaderRig(const std::string& sceneName = "Library", const std::string& platform = "Rift",
                      bool cgiSnapshot = false, std::shared_ptr<Material> material = nullptr,
                      bool startNow = true) {
        vrs::registerAllTypes();
        scene = &world.createScene(sceneName);
        // The scene is made active and the platform set before the first step, because the fader
        // chooses its start-up fades by scene name and platform.
        world.setActiveScene(*scene);
        setup = &scene->createObject("Setup").addComponent<MultiplatformSetup>();
        setup->platformStringID = platform;
        SceneObject& screen = scene->createObject("FadeScreen");
        image = &screen.addComponent<Image>();
        image->material = std::move(material);
        fader = &screen.addComponent<Fader>();
        fader->isCGISnapshot = cgiSnapshot;
        // Passing startNow as false lets a test change world settings before the fader starts; the
        // test then runs the first step itself.
        if (startNow) world.step();
    }

    // With the default arguments the image has no material until the fader gives it one at
    // start-up, so alpha() and setAlpha() may only be used after the first step.
    float alpha() const { return image->material->getColor("_Color").w; }
    void setAlpha(float a) { image->material->setColor("_Color", Color(0, 0, 0, a)); }
    // Counts entries whose whole text equals the message, not those that merely contain it.
    int count(const std::string& message) const {
        return static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(),
                                              [&](const LogEntry& e) { return e.message == message; }));
    }
};

// The alpha after each step of a fade started between frames (index 0: inside the call) and the
// step of its ending, with the same float arithmetic as the fader.
struct Model {
    std::vector<float> alphas;
    int endStep = 0;
};

Model fadeModel(float startAlpha, bool out) {
    Model m;
    // Seconds of ramp: a full second to darken, half a second to clear.
    const float length = out ? 1.0f : 0.5f;
    // A fade-in first waits 0.15 s: the call's frame and the next 7 steps (0.14 s < 0.15 s).
    const int waitSteps = out ? 0 : 8;
    for (int i = 0; i < waitSteps; ++i)
        m.alphas.push_back(startAlpha);
    float elapsed = 0.0f;
    float a = startAlpha;
    // The ramp runs for its full length whatever the starting alpha. Fading out from 0.5 reaches 1
    // about halfway and is then held there by the clamp, but it still ends at the same step as a
    // fade from 0.
    while (elapsed < length) {
        elapsed += kStep;
        // Alpha is computed from the starting value and the total elapsed time, not from the
        // previous alpha. One step changes it by 0.02 when darkening and by 0.02 / 0.5 = 0.04 when
        // clearing.
        a = std::clamp(out ? startAlpha + elapsed / length : startAlpha - elapsed / length, 0.0f, 1.0f);
        m.alphas.push_back(a);
    }
    // The ending falls one frame after the last write. A fade-out makes 51 writes at indexes 0 to
    // 50 and ends at 51; a fade-in has 8 waiting entries and 25 writes, and ends at 33.
    m.endStep = static_cast<int>(m.alphas.size());
    // The final alpha is repeated so that index endStep exists and can be compared too.
    m.alphas.push_back(a);
    return m;
}

// The steps (0: inside the call) at which each list ran, and the alpha after every step.
struct FadeRun {
    std::vector<float> alphas;
    std::vector<int> complete, inComplete;
};

enum class Op { FadeOut, FadeIn };

FadeRun drive(FaderRig& r, Op op, int steps) {
    FadeRun run;
    int step = 0;
    if (op == Op::FadeOut)
        r.fader->StartFadeOut();
    else
        r.fader->StartFadeIn();
    // Subscribing after the start call is early enough, because the lists run in a later frame.
    // The lambdas read step by reference and so record the step in progress when they run.
    r.fader->fadeComplete.add([&] { run.complete.push_back(step); });
    r.fader->fadeInComplete.add([&] { run.inComplete.push_back(step); });
    run.alphas.push_back(r.alpha());
    for (step = 1; step <= steps; ++step) {
        r.world.step();
        run.alphas.push_back(r.alpha());
    }
    return run;
}

struct TimingCase {
    const char* name;
    float startAlpha;
    Op op;
};

class FaderTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(FaderTiming, FollowsTheRampStepByStepAndEndsOnTheFrameAfterIt) {
    const TimingCase& c = GetParam();
    FaderRig r;
    r.setAlpha(c.startAlpha);
    const bool out = c.op == Op::FadeOut;
    Model m = fadeModel(c.startAlpha, out);
    FadeRun run = drive(r, c.op, m.endStep + 10);
    for (int i = 0; i <= m.endStep; ++i)
        EXPECT_FLOAT_EQ(run.alphas[i], m.alphas[i]) << "step " << i;
    // The drive goes ten steps beyond the ending, which would reveal a fade that keeps writing or
    // a list that runs twice.
    for (int i = m.endStep; i < static_cast<int>(run.alphas.size()); ++i)
        EXPECT_FLOAT_EQ(run.alphas[i], m.alphas.back());
    // fadeComplete runs at the end of a fade in either direction, fadeInComplete only at the end
    // of a fade-in.
    EXPECT_EQ(run.complete, std::vector<int>{m.endStep});
    EXPECT_EQ(run.inComplete, out ? std::vector<int>{} : std::vector<int>{m.endStep});
    EXPECT_EQ(r.count(out ? "FadingOut" : "FadingIn"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, FaderTiming,
                         ::testing::Values(TimingCase{"outFromClear", 0.0f, Op::FadeOut},
                                           TimingCase{"outFromHalf", 0.5f, Op::FadeOut},
                                           TimingCase{"outFromBlack", 1.0f, Op::FadeOut},
                                           TimingCase{"inFromBlack", 1.0f, Op::FadeIn},
                                           TimingCase{"inFromHalf", 0.5f, Op::FadeIn},
                                           TimingCase{"inFromClear", 0.0f, Op::FadeIn}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fader, FadeOutFromClearIsBlackAfterOneSecondAndEndsOnTheNextFrame) {
    FaderRig r;
    r.setAlpha(0.0f);
    Model m = fadeModel(0.0f, true);
    FadeRun run = drive(r, Op::FadeOut, 60);
    // Fifty steps of 0.02f sum to just under 1, so the 51st write (1 s after the call) is the
    // first at full black, and the ending comes on the frame after it.
    EXPECT_EQ(m.endStep, 51);
    EXPECT_LT(run.alphas[49], 1.0f);
    EXPECT_NEAR(run.alphas[49], 1.0f, 1e-5f);
    EXPECT_EQ(run.alphas[50], 1.0f);
    EXPECT_EQ(run.complete, std::vector<int>{51});
}

TEST(Fader, FadeInFromBlackWaitsThenClearsInHalfASecond) {
    FaderRig r;
    Model m = fadeModel(1.0f, false);
    FadeRun run = drive(r, Op::FadeIn, 40);
    EXPECT_EQ(run.alphas[7], 1.0f);        // still waiting at 0.14 s
    EXPECT_FLOAT_EQ(run.alphas[8], 0.96f); // the first ramp step in the frame the wait ends
    EXPECT_GT(run.alphas[31], 0.0f);
    EXPECT_EQ(run.alphas[32], 0.0f); // clear 0.64 s after the call
    EXPECT_EQ(m.endStep, 33);        // ending at 0.66 s
    EXPECT_EQ(run.complete, std::vector<int>{33});
    EXPECT_EQ(run.inComplete, std::vector<int>{33});
}

TEST(Fader, FadeInHalfWayThroughAFadeOutStopsItAndRunsItsSubscribersAtTheEndOfTheFadeIn) {
    FaderRig r;
    r.setAlpha(0.0f);
    r.fader->StartFadeOut();
    std::vector<float> atCallback;
    r.fader->fadeComplete.add([&] { atCallback.push_back(r.alpha()); });
    r.world.steps(25); // 0.5 s in
    Model out = fadeModel(0.0f, true);
    // Index 25 is the 26th write, because the first happens inside the call. That gives about
    // 0.52, not 0.5, and explains the tolerance below.
    const float stoppedAt = out.alphas[25];
    EXPECT_FLOAT_EQ(r.alpha(), stoppedAt);
    EXPECT_NEAR(stoppedAt, 0.5f, 0.03f);

    r.fader->StartFadeIn();
    // From about 0.52 the ramp reaches 0 after 13 of its 25 steps, then stays clamped until the
    // usual end at step 33.
    Model in = fadeModel(stoppedAt, false);
    for (int i = 1; i < in.endStep; ++i) {
        r.world.step();
        EXPECT_FLOAT_EQ(r.alpha(), in.alphas[i]) << "step " << i;
        EXPECT_TRUE(atCallback.empty());
    }
    r.world.step();
    // The subscriber was added during the fade-out, which was stopped without running it. It stays
    // on the list until the fade-in ends, and by then the alpha is already 0.
    EXPECT_EQ(atCallback, std::vector<float>{0.0f});
    EXPECT_EQ(in.endStep, 33); // 0.65 s after the fade-in began
    r.world.steps(60);
    EXPECT_EQ(atCallback.size(), 1u);
    EXPECT_EQ(r.alpha(), 0.0f);
}

TEST(Fader, AFrameLongerThanTheRampWritesTheEndAlphaAndEndsOnTheNextFrame) {
    FaderRig r;
    // Raises the cap on frame time so that the long frames below count in full.
    r.world.time().setMaximumDeltaTime(5.0f);
    r.setAlpha(0.0f);
    int ended = 0;
    r.fader->StartFadeOut();
    r.fader->fadeComplete.add([&] { ++ended; });
    r.world.steps(5);
    // This frame carries elapsed past the 1 s ramp in one go. The clamp gives exactly 1, and the
    // ending still waits for the following frame.
    r.world.frame(secondsToTicks(1.5));
    EXPECT_EQ(r.alpha(), 1.0f);
    EXPECT_EQ(ended, 0);
    r.world.step();
    EXPECT_EQ(ended, 1);

    // A fade-in whose wait ends in a long frame clears in that frame.
    r.fader->StartFadeIn();
    r.fader->fadeInComplete.add([&] { ++ended; });
    r.world.steps(2);
    // The frame ends the 0.15 s wait and its whole length counts as the first ramp step: 1.0 / 0.5
    // = 2, clamped to an alpha of 0.
    r.world.frame(secondsToTicks(1.0));
    EXPECT_EQ(r.alpha(), 0.0f);
    EXPECT_EQ(ended, 1);
    r.world.step();
    EXPECT_EQ(ended, 2);
}

TEST(Fader, ACallbackAddedToTheRunningListIsDropped) {
    FaderRig r;
    std::vector<std::string> calls;
    r.fader->StartFadeOut();
    r.fader->fadeComplete.add([&] {
        calls.push_back("first");
        // This subscription arrives while the list is being run. It is neither called in this run
        // nor kept for the next, which the second fade-out confirms.
        r.fader->fadeComplete.add([&] { calls.push_back("late"); });
    });
    r.world.steps(60);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    r.fader->StartFadeOut();
    r.world.steps(60);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(Fader, AFadeInCompleteCallbackAddedFromFadeCompleteRunsInTheSameEnding) {
    FaderRig r;
    std::vector<std::string> calls;
    r.fader->StartFadeIn();
    r.fader->fadeComplete.add([&] {
        calls.push_back("complete");
        r.fader->fadeInComplete.add([&] { calls.push_back("inComplete"); });
    });
    r.world.steps(33);
    // The order proves that fadeComplete is run first; only then can its callback still add to
    // fadeInComplete in time.
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "inComplete"}));
    r.fader->StartFadeIn();
    r.world.steps(40);
    // Both lists were emptied by the first ending, so the second fade-in adds no calls.
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Fader, ACallbackSubscribedWhileNoFadeRunsWaitsForTheNextFadeOfEitherDirection) {
    FaderRig r;
    int ran = 0;
    r.fader->fadeComplete.add([&] { ++ran; });
    r.world.steps(100);
    EXPECT_EQ(ran, 0);
    r.fader->StartFadeIn();
    r.world.steps(33);
    EXPECT_EQ(ran, 1);
    r.fader->fadeInComplete.add([&] { ++ran; });
    r.fader->StartFadeOut();
    r.world.steps(60);
    EXPECT_EQ(ran, 1); // fadeInComplete waits for a fade-in
}

TEST(Fader, AFadeInStartedFromAFadeOutsEndingDoesNotKeepItFromEmptyingTheList) {
    FaderRig r;
    r.setAlpha(0.0f);
    int after = 0;
    r.fader->StartFadeOut();
    r.fader->fadeComplete.add([&] { r.fader->StartFadeIn(); });
    r.fader->fadeComplete.add([&] { ++after; });
    // The fade-out ends at step 51 and its first subscriber starts the fade-in there; the second
    // subscriber still runs once in that same ending.
    r.world.steps(52);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(r.count("FadingIn"), 1);
    r.world.steps(40);
    EXPECT_EQ(after, 1); // emptied by the fade-out's ending, not run again by the fade-in
    EXPECT_EQ(r.alpha(), 0.0f);
}

TEST(Fader, TwoFadeOutsRampFromTheirOwnAlphaAndTheFirstToEndEmptiesTheLists) {
    FaderRig r;
    r.setAlpha(0.0f);
    int ran = 0;
    r.fader->StartFadeOut();
    r.fader->fadeComplete.add([&] { ++ran; });
    r.world.steps(10);
    // A second fade-out does not stop the first, so both write to the same material. The first
    // began at 0 and ends at step 51, the second began at about 0.22 and ends at step 61.
    r.fader->StartFadeOut();
    EXPECT_EQ(r.count("FadingOut"), 2);
    r.world.steps(42); // the first ends
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(r.alpha(), 1.0f);
    r.world.steps(20); // the second finds the list empty
    EXPECT_EQ(ran, 1);
}

TEST(Fader, CutToBlackDuringAFadeInIsOverwrittenByItsNextStepAndHoldsAfterItsEnd) {
    FaderRig r;
    Model m = fadeModel(1.0f, false);
    r.fader->StartFadeIn();
    // Eight ramp steps have been written by now, so alpha is about 0.68 before the cut.
    r.world.steps(15);
    r.fader->CutToBlack();
    EXPECT_EQ(r.alpha(), 1.0f);
    r.world.step();
    // The next ramp step ignores the cut because it works from the starting alpha: 1 - 9 * 0.04 =
    // 0.64.
    EXPECT_FLOAT_EQ(r.alpha(), m.alphas[16]);
    r.world.steps(30);
    EXPECT_EQ(r.alpha(), 0.0f);
    r.fader->CutToBlack();
    r.world.steps(30);
    EXPECT_EQ(r.alpha(), 1.0f);
}

TEST(Fader, FadeOutInDarkensHoldsAndClearsOnItsTimeline) {
    FaderRig r;
    r.setAlpha(0.0f);
    std::vector<int> complete, inComplete;
    int step = 0;
    r.fader->StartFadeOutIn();
    r.fader->fadeComplete.add([&] { complete.push_back(step); });
    for (step = 1; step <= 200; ++step) {
        r.world.step();
        // The fade-in starts 2 s after the call, and its own wait keeps it black until 2.16 s.
        if (step == 99) {
            EXPECT_EQ(r.count("FadingIn"), 0);
        }
        if (step == 100) {
            EXPECT_EQ(r.count("FadingIn"), 1);
        }
        if (step == 107) {
            EXPECT_EQ(r.alpha(), 1.0f);
        }
        if (step == 108) {
            EXPECT_LT(r.alpha(), 1.0f);
            // Subscribed here, after the fade-in has begun, so the callback belongs to its ending
            // at step 100 + 33 = 133.
            r.fader->fadeInComplete.add([&] { inComplete.push_back(step); });
        }
    }
    Model in = fadeModel(1.0f, false);
    EXPECT_EQ(complete, std::vector<int>{51});
    EXPECT_EQ(inComplete, std::vector<int>{100 + in.endStep});
    EXPECT_EQ(r.alpha(), 0.0f);
}

TEST(Fader, FadeOutAndLoadSceneLoadsWhenTheFadeOutEnds) {
    FaderRig r;
    auto source = std::make_shared<vrs::test::MemorySource>();
    source->files["next.scene.json"] = R"({"objects": [{"name": "Marker"}]})";
    SceneManager::of(r.world).registerScene("Next", source, "next.scene.json");
    r.setAlpha(0.0f);
    r.fader->FadeOutAndLoadScene("Next");
    // At step 50 the screen has just turned black, but the load belongs to the ending at step 51,
    // so the old scene is still active.
    r.world.steps(50);
    EXPECT_EQ(r.world.activeScene()->name(), "Library");
    EXPECT_TRUE(r.fader);
    r.world.step();
    ASSERT_NE(r.world.activeScene(), nullptr);
    EXPECT_EQ(r.world.activeScene()->name(), "Next");
    EXPECT_FALSE(r.fader); // the fader ends with its scene
}

TEST(Fader, FadeOutAndLoadSceneDuringAFadeInDarkensFromWhereItStopped) {
    FaderRig r;
    auto source = std::make_shared<vrs::test::MemorySource>();
    source->files["next.scene.json"] = R"({"objects": []})";
    SceneManager::of(r.world).registerScene("Next", source, "next.scene.json");
    r.fader->StartFadeIn();
    // Thirteen ramp steps have run by step 20, leaving alpha at about 0.48. The fade-out has to
    // continue from there, not jump back to clear or black.
    r.world.steps(20);
    const float stoppedAt = r.alpha();
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_LT(stoppedAt, 1.0f);
    r.fader->FadeOutAndLoadScene("Next");
    Model m = fadeModel(stoppedAt, true);
    // The first darkening step is written inside the call, so alpha has already changed before a
    // frame runs.
    EXPECT_FLOAT_EQ(r.alpha(), m.alphas[0]);
    r.world.steps(m.endStep - 1);
    EXPECT_EQ(r.world.activeScene()->name(), "Library");
    EXPECT_EQ(r.alpha(), 1.0f);
    r.world.step();
    EXPECT_EQ(r.world.activeScene()->name(), "Next");
}

// An empty component that serves as the owner of routines, to separate the caller's lifetime from
// the fader's.
class Caller : public Component {};

// Waits for a fade-in and notes the frame in which it goes on. The pointers are kept across the
// wait, so what they point to has to outlive the routine.
Routine fadeInAndNote(Fader* f, int* resumedAt, World* w) {
    co_await f->FadeIn();
    *resumedAt = static_cast<int>(w->time().frameCount());
}

TEST(Fader, AFadeStartedOnACallersBehalfEndsWithTheCaller) {
    FaderRig r;
    r.setAlpha(0.0f);
    SceneObject& callerObj = r.scene->createObject("Caller");
    Caller& caller = callerObj.addComponent<Caller>();
    int ran = 0;
    // The routine is started on the caller, so it is the caller that keeps it running although it
    // writes the fader's material.
    caller.startRoutine(r.fader->FadeOut());
    r.fader->fadeComplete.add([&] { ++ran; });
    r.world.steps(10);
    const float stoppedAt = r.alpha();
    callerObj.setActive(false);
    r.world.steps(60);
    // Deactivating the caller stops the fade before its ending: the alpha stays where it was and
    // the list is not run.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(r.alpha(), stoppedAt);
}

TEST(Fader, AFadeOwnedByACallerEndsQuietlyWhenTheFaderIsDestroyed) {
    FaderRig r;
    Caller& caller = r.scene->createObject("Caller").addComponent<Caller>();
    RoutineHandle h = caller.startRoutine(r.fader->FadeOut());
    r.world.steps(5);
    // The reverse of the previous test: the owner lives on while the fader goes, and the routine
    // has to finish instead of using the destroyed fader.
    r.world.destroy(r.fader->sceneObject());
    r.world.steps(3);
    EXPECT_FALSE(r.fader);
    EXPECT_FALSE(h.running());
}

TEST(Fader, ACallerAwaitingAFadeGoesOnInTheFrameOfItsEnding) {
    FaderRig r;
    Caller& caller = r.scene->createObject("Caller").addComponent<Caller>();
    int resumedAt = -1;
    int endedAt = -1;
    const auto startFrame = r.world.time().frameCount();
    caller.startRoutine(fadeInAndNote(r.fader.get(), &resumedAt, &r.world));
    r.fader->fadeInComplete.add([&] { endedAt = static_cast<int>(r.world.time().frameCount()); });
    r.world.steps(40);
    EXPECT_EQ(endedAt, startFrame + 33);
    // Resuming in the same frame as the callback shows that the awaiting routine loses no frame
    // after the fade ends.
    EXPECT_EQ(resumedAt, endedAt);
}

// Start-up: which fade-ins begin by themselves, by scene name and platform.
struct StartCase {
    const char* name;
    const char* scene;
    const char* platform;
    bool cgiSnapshot;
    std::vector<int> fadeInSteps; // steps after the start (the start is step 1) that log "FadingIn"
};

class FaderStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(FaderStartUp, BeginsBlackAndFadesInAsTheSceneAndPlatformAsk) {
    const StartCase& c = GetParam();
    FaderRig r(c.scene, c.platform, c.cgiSnapshot);
    std::vector<int> seen;
    int logged = r.count("FadingIn");
    // The constructor has already run step 1, so a fade-in logged by now began during start-up.
    // The loop therefore counts on from 2.
    if (logged) seen.push_back(1);
    EXPECT_EQ(r.alpha(), 1.0f); // every scene begins black
    for (int step = 2; step <= 150; ++step) {
        r.world.step();
        if (r.count("FadingIn") > logged) seen.push_back(step);
        logged = r.count("FadingIn");
    }
    EXPECT_EQ(seen, c.fadeInSteps);
    // With no fade-in the screen stays black to the end; with one or two it has cleared well
    // before step 150.
    EXPECT_EQ(r.alpha(), c.fadeInSteps.empty() ? 1.0f : 0.0f);
}

// Step 1 is the browser's own fade-in, which isCGISnapshot suppresses. Step 51 comes one second
// after the start and appears for the scenes other than "Library". On WebGL, "Module" gets both.
INSTANTIATE_TEST_SUITE_P(Table, FaderStartUp,
                         ::testing::Values(StartCase{"moduleOnRift", "Module", "Rift", false, {51}},
                                           StartCase{"libraryOnRift", "Library", "Rift", false, {}},
                                           StartCase{"libraryOneOnQuest", "Library 1", "Quest", false, {51}},
                                           StartCase{"moduleOnWebGL", "Module", "WebGL", false, {1, 51}},
                                           StartCase{"moduleOnWebGLSnapshot", "Module", "WebGL", true, {51}},
                                           StartCase{"libraryOnWebGL", "Library", "WebGL", false, {1}},
                                           StartCase{"libraryOnWebGLSnapshot", "Library", "WebGL", true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fader, BrowserStartUpRunsTheListsAtTheEndOfBothFadeIns) {
    FaderRig r("Module", "WebGL");
    int ran = 0;
    r.fader->fadeInComplete.add([&] { ++ran; });
    // The start was step 1, so the first fade-in ends at step 1 + 33 = 34.
    r.world.steps(33); // the first fade-in ends 33 steps after the start
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(r.alpha(), 0.0f);
    r.fader->fadeInComplete.add([&] { ++ran; });
    // These bring the count to step 83. The second fade-in began at 51 and ends at 51 + 33 = 84,
    // so its callback has to wait one more step.
    r.world.steps(49); // the second began at step 51 and finds the screen clear
    EXPECT_EQ(ran, 1);
    r.world.step();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(r.alpha(), 0.0f);
}

struct EyeCase {
    const char* name;
    const char* scene;
    const char* platform;
    float scale;
};

class FaderEyeScale : public ::testing::TestWithParam<EyeCase> {};

TEST_P(FaderEyeScale, QuestSetsTheEyeTextureScaleForTwoScenes) {
    const EyeCase& c = GetParam();
    // The start is held back so that a known scale can be set first; otherwise the fader would
    // have made its choice already.
    FaderRig r(c.scene, c.platform, false, nullptr, false);
    // No scale the fader sets here equals 0.5, so finding 0.5 afterwards means the fader left the
    // setting alone.
    XRSettings::of(r.world).eyeTextureResolutionScale = 0.5f;
    r.world.step();
    EXPECT_FLOAT_EQ(XRSettings::of(r.world).eyeTextureResolutionScale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaderEyeScale,
    ::testing::Values(EyeCase{"questLibraryOne", "Library 1", "Quest", 1.0f},
                      EyeCase{"questConsequence", "DaruveruConsequence_OpenXR_02", "Quest", 0.68f},
                      EyeCase{"questOther", "Module", "Quest", 0.5f},
                      EyeCase{"riftLibraryOne", "Library 1", "Rift", 0.5f},
                      EyeCase{"riftConsequence", "DaruveruConsequence_OpenXR_02", "Rift", 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fader, StartUpGivesTheImageItsOwnMaterialAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("UI/Fade");
    shared->setColor("_Color", Color(1, 1, 1, 0.25f));
    FaderRig r("Library", "Rift", false, shared);
    ASSERT_TRUE(r.image->material);
    // This compares pointers: the image must hold a different object, while the shader name is
    // carried over and the colour becomes opaque black.
    EXPECT_NE(r.image->material, shared);
    EXPECT_EQ(r.image->material->shader, "UI/Fade");
    EXPECT_EQ(r.image->material->getColor("_Color"), Color(0, 0, 0, 1));
    EXPECT_EQ(shared->getColor("_Color"), Color(1, 1, 1, 0.25f));
    // The test assigned neither reference; the fader found the image on its own object and the
    // set-up in the scene by itself.
    EXPECT_EQ(r.fader->fadeScreen.get(), r.image);
    EXPECT_EQ(r.fader->multiplatformSetup.get(), r.setup);
}

TEST(Fader, SceneDataAndMessagesStartTheFadesOnTheFadersBehalf) {
    FaderRig r;
    r.setAlpha(0.0f);
    EXPECT_EQ(r.fader->sceneObject().sendMessage("StartFadeOut"), 1);
    EXPECT_EQ(r.count("FadingOut"), 1);
    r.world.steps(60);
    EXPECT_EQ(r.alpha(), 1.0f);
    // FadeIn returns a routine, which does nothing until it is started. The cleared screen shows
    // that sending the message starts it as well.
    EXPECT_EQ(r.fader->sceneObject().sendMessage("FadeIn"), 1);
    r.world.steps(40);
    EXPECT_EQ(r.alpha(), 0.0f);
    EXPECT_EQ(r.fader->sceneObject().sendMessage("CutToBlack"), 1);
    // CutToBlack writes at once, so no step is needed before the check.
    EXPECT_EQ(r.alpha(), 1.0f);
}

} // namespace
