/*
 * Runs several faders frame by frame and compares their values with the same arithmetic worked out
 * in the test: vignette ramps, an overlay that grows near a hazard, an image group, a sphere's
 * material and a fade that moves the rig at black. The fixtures build on FadeWorld, which supplies
 * the active scene and the log capture. A routine runs up to its first wait inside the call that
 * starts it, so the first value is there before any step, and the frame counts include it.
 */
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "interaction/fades/FadeAndTeleport.h"
#include "interaction/fades/Fader.h"
#include "interaction/fades/ImageFader.h"
#include "interaction/fades/SphereFader.h"
#include "interaction/fades/VignetteFader.h"
#include "interaction/locomotion/VignetteOverlay.h"
#include "interaction/locomotion/WarpController.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/core/ScenarioController.h"
#include "support/CoreFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

// The frame time the expected values use. It has to match the world's step, and it is summed in
// float as the faders do, because several checks compare exactly.
constexpr float kStep = 0.02f;

struct FadeWorld {
    World world;
    // Declared after world, so it is built from a finished world and destroyed before it.
    LogCapture log{world.log()};
    Scene* scene = nullptr;
    FadeWorld() {
        vrs::registerAllTypes();
        // "Library" keeps a screen fader from fading in by itself.
        scene = &world.createScene("Library");
        world.setActiveScene(*scene);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step();
    }
};

struct Vignette : FadeWorld {
    Image* image = nullptr;
    VignetteFader* fader = nullptr;
    Component* owner = nullptr; // the ramps run on this component's behalf, as on the warp controller's
    explicit Vignette(float alpha = 0.0f) {
        auto& o = scene->createObject("Vignette");
        image = &o.addComponent<Image>();
        // Three different colour values, so a fade that overwrote more than the alpha would show.
        image->color = Color(0.1f, 0.2f, 0.3f, alpha);
        fader = &o.addComponent<VignetteFader>();
        // A component apart from the fader, so the tests can tell whether a ramp is tied to the
        // one that started it.
        owner = &scene->createObject("Owner").addComponent<vrs::test::Plain>();
        world.step();
    }
    float alpha() const { return image->color.w; }
};

// The alphas of a ramp from a0 (index 0: inside the starting call), with the fader's arithmetic.
std::vector<float> rampModel(float a0, float length, float sign) {
    // The clock advances before each write, so the last value lies at or past the end and is
    // clamped. A ramp of 0.75 s takes 38 values, the last at 0.76 s. For 0.5 s the count hangs on
    // float rounding, so the tests size their loops from this list.
    std::vector<float> out;
    float elapsed = 0.0f;
    while (elapsed < length) {
        elapsed += kStep;
        out.push_back(std::clamp(a0 + sign * elapsed / length, 0.0f, 1.0f));
    }
    return out;
}

TEST(VignetteFader, DarkensOverThreeQuartersOfASecondAndClearsInHalfOne) {
    Vignette v(0.2f);
    std::vector<float> got;
    v.owner->startRoutine(v.fader->FadeOut());
    // Read before any step: this is index 0 of the model.
    got.push_back(v.alpha());
    EXPECT_TRUE(v.fader->isFaded);
    EXPECT_FLOAT_EQ(v.fader->startingAlpha, 0.2f);
    // The ramp adds the full elapsed share to the starting alpha. From 0.2 it reaches 1 after
    // about 0.6 s and then stays there until the 0.75 s are over.
    const auto darken = rampModel(0.2f, 0.75f, +1);
    while (got.size() < darken.size()) {
        v.world.step();
        got.push_back(v.alpha());
    }
    EXPECT_EQ(got, darken);
    EXPECT_EQ(v.image->color, Color(0.1f, 0.2f, 0.3f, 1.0f)) << "only the alpha changes";

    got.clear();
    v.owner->startRoutine(v.fader->FadeIn());
    got.push_back(v.alpha());
    const auto clear = rampModel(1.0f, 0.5f, -1);
    while (got.size() < clear.size()) {
        // The flag stays set through the last write and drops one frame later, hence the extra
        // step after the loop.
        EXPECT_TRUE(v.fader->isFaded);
        v.world.step();
        got.push_back(v.alpha());
    }
    EXPECT_EQ(got, clear);
    v.world.step();
    EXPECT_FALSE(v.fader->isFaded);
}

TEST(VignetteFader, ADarkeningWhileTheClearingRunsDoesNothing) {
    Vignette v(1.0f);
    // Set by hand because no darkening ran first; the vignette starts dark and must count as
    // faded.
    v.fader->isFaded = true;
    v.owner->startRoutine(v.fader->FadeIn());
    v.steps(5);
    const float mid = v.alpha();
    v.owner->startRoutine(v.fader->FadeOut());
    v.world.step();
    EXPECT_LT(v.alpha(), mid) << "the clearing goes on";
    // With the six frames before, this is well past the half second that the clearing needs.
    v.steps(30);
    EXPECT_FLOAT_EQ(v.alpha(), 0.0f);
    EXPECT_FALSE(v.fader->isFaded);
}

TEST(VignetteFader, StoppingLeavesAlphaAndFlagWhereTheyAre) {
    Vignette v;
    v.owner->startRoutine(v.fader->FadeOut());
    v.steps(10);
    const float reached = v.alpha();
    // Called on the fader although the owner started the routine, so the fader has to stop a ramp
    // that runs on another component.
    v.fader->StopFades();
    v.steps(10);
    EXPECT_FLOAT_EQ(v.alpha(), reached);
    EXPECT_TRUE(v.fader->isFaded);
}

TEST(VignetteFader, AClearingStopsARunningDarkening) {
    Vignette v;
    v.owner->startRoutine(v.fader->FadeOut());
    v.steps(10);
    v.owner->startRoutine(v.fader->FadeIn());
    // Longer than the 38 frames of a whole darkening, so one that was still running would have
    // shown in the final alpha.
    v.steps(40);
    EXPECT_FLOAT_EQ(v.alpha(), 0.0f);
    EXPECT_FALSE(v.fader->isFaded);
}

TEST(VignetteFader, TheRampsEndWithTheComponentTheyRunFor) {
    Vignette v;
    v.owner->startRoutine(v.fader->FadeOut());
    v.steps(5);
    const float reached = v.alpha();
    // Switches off the owner and not the fader: the ramp ends although the vignette itself stays
    // active.
    v.owner->sceneObject().setActive(false);
    v.steps(5);
    EXPECT_FLOAT_EQ(v.alpha(), reached);
}

struct Overlay : FadeWorld {
    SceneObject* head = nullptr;
    SceneObject* point = nullptr;
    Canvas* canvas = nullptr;
    ScreenOverlay* effect = nullptr;
    WarpController* warp = nullptr;
    VignetteOverlay* overlay = nullptr;
    Overlay() {
        world.beginLoad();
        head = &scene->createObject("Head");
        effect = &head->addComponent<ScreenOverlay>();
        auto& context = scene->createObject("Context").addComponent<ScenarioController>();
        context.uIParent = head;
        context.setEnabled(false); // only its head is read
        point = &scene->createObject("Hazard");
        // The head moves along z alone, so its distance from the hazard is |10 - z|.
        point->transform().setPosition({0, 0, 10});
        canvas = &scene->createObject("Proximity").addComponent<Canvas>();
        warp = &scene->createObject("Warp").addComponent<WarpController>();
        warp->setEnabled(false); // only its travel event is used
        overlay = &scene->createObject("Overlay").addComponent<VignetteOverlay>();
        overlay->fadeStart = point;
        overlay->proximityCanvas = canvas;
        overlay->range = 4.0f;
        world.endLoad(scene->rootObjects());
        world.step();
    }
    void headAt(float z) { head->transform().setPosition({0, 0, z}); }
};

TEST(VignetteOverlay, StartTakesTheContextsHeadAndItsOverlay) {
    Overlay o;
    // The fixture sets neither of these; both are found at start through the scenario context.
    EXPECT_EQ(o.overlay->player.get(), o.head);
    EXPECT_EQ(o.overlay->viewVignette.get(), o.effect);
    EXPECT_EQ(o.log.count("*Start method in VignetteOverlay is getting hit*"), 1u);
}

struct ProximityCase {
    const char* name;
    float headZ;
    bool shown;
    float intensity; // < 0: unchanged from the last value (0.5)
};

class VignetteProximity : public ::testing::TestWithParam<ProximityCase> {};

TEST_P(VignetteProximity, FollowsTheDistanceOnEveryGlideFrame) {
    const ProximityCase& c = GetParam();
    Overlay o;
    // A value no case computes, so finding it again proves that the overlay was left alone.
    o.effect->intensity = 0.5f;
    // Starts in the opposite state, so the check cannot pass unless the handler changes it.
    o.canvas->sceneObject().setActive(!c.shown);
    o.headAt(c.headZ);
    // The handler runs inside the event call; no step is needed before the checks.
    o.warp->IsTraveling.invoke();
    EXPECT_EQ(o.canvas->sceneObject().activeSelf(), c.shown);
    // The shown cases lie on 2.2 x (1 - distance / 4): distance 0 gives 2.2 and distance 2 gives
    // 1.1. At distance 4 the head counts as outside.
    EXPECT_NEAR(o.effect->intensity, c.intensity < 0 ? 0.5f : c.intensity, 1e-5f);
    EXPECT_FLOAT_EQ(o.overlay->distance, std::abs(10 - c.headZ));
}

INSTANTIATE_TEST_SUITE_P(Distances, VignetteProximity,
                         ::testing::Values(ProximityCase{"AtThePoint", 10, true, 2.2f},
                                           ProximityCase{"HalfWay", 8, true, 1.1f},
                                           ProximityCase{"ExactlyAtRangeIsOutside", 6, false, -1},
                                           ProximityCase{"Outside", 0, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VignetteOverlay, StopZeroesTheOverlayAndHidesTheCanvas) {
    Overlay o;
    o.headAt(9);
    o.overlay->SetVignetteOverlay();
    // Makes sure there is something to clear, so the zero below comes from the stop.
    ASSERT_GT(o.effect->intensity, 0.0f);
    o.overlay->StopVignetteOverlay();
    EXPECT_EQ(o.effect->intensity, 0.0f);
    EXPECT_FALSE(o.canvas->sceneObject().activeSelf());
}

struct Picture : FadeWorld {
    CanvasGroup* group = nullptr;
    ImageFader* fader = nullptr;
    Picture() {
        auto& o = scene->createObject("Picture");
        group = &o.addComponent<CanvasGroup>();
        // Hidden and out of reach at first, with the fade-in already requested; no step is run
        // here, so the test's first step is the first frame of the fade.
        group->alpha = 0.0f;
        group->interactable = false;
        group->blocksRaycasts = false;
        fader = &o.addComponent<ImageFader>();
        fader->fadeIn = true;
    }
};

TEST(ImageFader, FadesInAlongTheSmoothCurveAndBecomesReachable) {
    Picture p;
    float fraction = 0.0f;
    for (int i = 0; fraction < 1.0f; ++i) {
        p.world.step();
        fraction += kStep;
        ASSERT_FLOAT_EQ(p.fader->fraction, fraction);
        ASSERT_FLOAT_EQ(p.group->alpha, ImageFader::SmoothStep(0, 1, fraction));
    }
    // At full alpha the group is still out of reach; the frame after notes the end and opens it.
    EXPECT_FALSE(p.group->interactable);
    p.world.step();
    EXPECT_FALSE(p.fader->fadeIn);
    EXPECT_TRUE(p.group->interactable);
    EXPECT_TRUE(p.group->blocksRaycasts);
    EXPECT_EQ(p.log.count("Fade In Complete"), 1u);
    EXPECT_TRUE(p.log.contains("Fraction = 0.02"));
}

TEST(ImageFader, ClosingMidwayDropsToAboutTheSquareAndEndsAfterTheSameTime) {
    Picture p;
    p.steps(15); // f = 0.3
    const float f = p.fader->fraction;
    const float s = p.group->alpha;
    p.fader->CloseImage();
    // The alpha at the moment of closing is kept and multiplies the falling curve, which starts
    // from the same fraction.
    EXPECT_FLOAT_EQ(p.fader->currentFadeValue, s);
    EXPECT_FALSE(p.fader->fadeIn);
    EXPECT_FALSE(p.group->interactable);
    EXPECT_FALSE(p.group->blocksRaycasts);
    EXPECT_EQ(p.log.count("Setting Image"), 1u);
    p.world.step();
    // With f = 0.3 the alpha s is 0.216. The next frame uses the curve at 0.28, about 0.191, and
    // gives about 0.041: a visible drop, close to s squared.
    EXPECT_NEAR(p.group->alpha, s * ImageFader::SmoothStep(0, 1, f - kStep), 1e-6f);
    EXPECT_NEAR(p.group->alpha, s * s, 0.05f);
    // Starts at 1 for the step already taken above. For f = 0.3 the total is 15 frames down and
    // one to finish, 16.
    int frames = 1;
    while (p.fader->fadeOut && frames < 100) {
        p.world.step();
        ++frames;
    }
    // f / speed seconds down, and one more frame to note the end.
    EXPECT_EQ(frames, static_cast<int>(std::lround(f / kStep)) + 1);
    EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
    EXPECT_EQ(p.log.count("Fade out complete"), 1u);
}

TEST(ImageFader, SmoothStepClampsAndEases) {
    EXPECT_FLOAT_EQ(ImageFader::SmoothStep(0.2f, 1.0f, -1), 0.2f);
    EXPECT_FLOAT_EQ(ImageFader::SmoothStep(0.2f, 1.0f, 2), 1.0f);
    EXPECT_FLOAT_EQ(ImageFader::SmoothStep(0, 1, 0.5f), 0.5f);
    // 3 x 0.0625 - 2 x 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(ImageFader::SmoothStep(0, 1, 0.25f), 0.15625f);
}

struct Sphere : FadeWorld {
    SphereFader* fader = nullptr;
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    Sphere() {
        auto& o = scene->createObject("Sphere");
        o.addComponent<MeshRenderer>().setSharedMaterial(shared);
        shared->setColor("_Color", Color(0, 0, 0, 0));
        fader = &o.addComponent<SphereFader>();
        // Lets the fader start and take its material, which alpha() reads.
        world.step();
    }
    float alpha() const { return fader->faderMat->getColor("_Color").w; }
};

TEST(SphereFader, StepsAFortiethPerFrameToHalfDarkAndBackOnItsOwnMaterial) {
    Sphere s;
    ASSERT_NE(s.fader->faderMat, s.shared);
    s.fader->FadeSphereFaderIn();
    int frames = 0;
    while (s.fader->runningRoutineCount() > 0 && frames < 100) {
        s.world.step();
        ++frames;
    }
    // 0.5 in steps of 0.025 is 20 writes. The first falls in the starting call and 19 in the
    // frames after it; the 20th frame ends the routine.
    EXPECT_EQ(frames, 20);
    EXPECT_NEAR(s.alpha(), 0.5f, 1e-5f);
    EXPECT_EQ(s.shared->getColor("_Color").w, 0.0f);
    s.fader->FadeSphereFaderOut();
    s.steps(25);
    EXPECT_LE(s.alpha(), 0.0f);
    // Repeated float steps need not land on zero, so the alpha may end below it by less than one
    // step.
    EXPECT_GT(s.alpha(), -0.025f);
}

TEST(SphereFader, TwoDarkeningsStackAndTheArrowKeysStartThem) {
    Sphere s;
    s.fader->FadeSphereFaderIn();
    s.fader->FadeSphereFaderIn();
    // Each call has already added its first 0.025; the two routines run side by side and do not
    // replace each other.
    EXPECT_NEAR(s.alpha(), 0.05f, 1e-6f);
    s.world.step();
    EXPECT_NEAR(s.alpha(), 0.1f, 1e-6f);
    s.steps(20);
    ScriptedInput in(s.world);
    in.pressKey(KeyCode::DownArrow);
    s.world.step();
    in.releaseKey(KeyCode::DownArrow);
    // 30 frames can take off 0.75, more than the darkening above has built up.
    s.steps(30);
    EXPECT_LE(s.alpha(), 0.0f);
    in.pressKey(KeyCode::UpArrow);
    s.world.step();
    in.releaseKey(KeyCode::UpArrow);
    EXPECT_GT(s.alpha(), 0.0f);
}

struct Teleport : FadeWorld {
    SceneObject* rig = nullptr;
    SceneObject* head = nullptr;
    Fader* fader = nullptr;
    SceneObject* target = nullptr;
    SceneObject* look = nullptr;
    FadeAndTeleport* mover = nullptr;
    std::vector<std::string> events;
    Teleport() {
        auto& setup = scene->createObject("Setup").addComponent<MultiplatformSetup>();
        rig = &scene->createObject("Rig");
        head = &scene->createObject("Head", rig);
        // The head sits above the rig's origin on its vertical axis, so turning the rig does not
        // shift it sideways.
        head->transform().setLocalPosition({0, 1.6f, 0});
        head->transform().setLocalEulerAngles({0, 90, 0}); // the trainee looks to the rig's right
        head->addComponent<Camera>();
        auto& screen = scene->createObject("Screen", head);
        screen.addComponent<Image>();
        fader = &screen.addComponent<Fader>();
        target = &scene->createObject("Target");
        target->transform().setPosition({5, 0, 5});
        look = &scene->createObject("Look");
        look->transform().setPosition({5, 0, 15}); // north of the target
        mover = &scene->createObject("Mover").addComponent<FadeAndTeleport>();
        mover->targetPosition = target;
        mover->lookAtTarget = look;
        // Records the alpha at the moment of the event, so one entry checks both the order and the
        // darkness.
        mover->FadeIsAtBlack.add([this] { events.push_back("black:" + std::to_string(fader->alpha())); });
        mover->FadeComplete.add([this] { events.push_back("complete:" + std::to_string(fader->alpha())); });
        world.step();
        setup.platformStringID = "Rift";
        // Done after the start step, so the fade begins from a clear screen whatever the start
        // left there.
        fader->fadeScreen->material->setColor("_Color", Color(0, 0, 0, 0));
    }
    // Steps until the screen is black and the events at black have run; the frames it took.
    int untilBlack() {
        // Expects an empty event list on entry, or it returns 0 at once. The limit of 200 frames
        // keeps a fade that never gets dark from hanging the test.
        int frames = 0;
        while (events.empty() && frames < 200) {
            world.step();
            ++frames;
        }
        return frames;
    }
};

TEST(FadeAndTeleport, MovesTheRigAtBlackAndTurnsTheHeadToTheTarget) {
    Teleport t;
    t.mover->doLookAtTarget = true;
    t.mover->FadeAndMove();
    // The fixture never hands over the fader; the mover has to find it.
    EXPECT_EQ(t.mover->fader.get(), t.fader);
    // The fade-out writes once per frame from the starting call while its float clock is below 1 s;
    // the events at black run on the frame after its last write.
    int writes = 0;
    // Counted in float, as the fade does, because rounding decides whether 1 s takes 50 or 51
    // writes.
    for (float e = 0.0f; e < 1.0f; e += kStep)
        ++writes;
    EXPECT_EQ(t.untilBlack(), writes);
    EXPECT_EQ(t.rig->transform().position(), glm::vec3(5, 0, 5));
    ASSERT_EQ(t.events, (std::vector<std::string>{"black:1.000000"}));
    // The head keeps its 90 degree turn inside the rig, so to face north the rig itself has to
    // turn to -90.
    const glm::vec3 f = t.head->transform().forward();
    EXPECT_NEAR(f.x, 0, 1e-4f);
    EXPECT_NEAR(f.z, 1, 1e-4f);
    // The look target lies lower than the head, yet the rig must stay level and take the yaw
    // alone.
    EXPECT_NEAR(t.rig->transform().eulerAngles().x, 0, 1e-3f);
    t.steps(40);
    EXPECT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events.back(), "complete:0.000000");
}

TEST(FadeAndTeleport, WithoutLookAtOnlyThePositionChanges) {
    Teleport t;
    const glm::quat before = t.rig->transform().rotation();
    t.mover->FadeAndMove();
    t.untilBlack();
    EXPECT_EQ(t.rig->transform().position(), glm::vec3(5, 0, 5));
    // Exact equality: without the look-at option the rotation is not touched at all.
    EXPECT_EQ(t.rig->transform().rotation(), before);
}

} // namespace
