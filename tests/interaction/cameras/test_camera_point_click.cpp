// The floor-plan view on a fixed time step: fly-downs to a floor spot and to a listed location, the
// fly-up, the floor clicks it refuses, the jumps between locations, the projections and the first
// visit's lock.
#include "interaction/cameras/FloorPlanFixture.h"
#include "interaction/fades/Fader.h"
#include "platform/util/ExtensionClass.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using vrs::test::FloorPlan;

namespace {

// The centre of the table's upper face: the fixture's box is centred at y 0.5 and is 1 m high.
const glm::vec3 kTableTop{6.0f, 1.0f, 6.0f};

// Degrees below the horizon: a forward of (0, -1, 0) gives asin(1) = 90, and a level view gives 0.
float pitchOfWorld(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::asin(-f.y));
}

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// glm stores matrices by column, so the first index in a failure message is the column and the
// second the row.
void expectMatrix(const glm::mat4& a, const glm::mat4& b, float eps = 1e-5f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], eps) << "[" << c << "][" << r << "]";
}

// Flies down to the table and lets the first-visit prompt release the view.
void arriveAndRelease(FloorPlan& p) {
    // The first wait lets the prompt fade in before it is finished, and the second lets it fade
    // out and hand control back. The view is then at the table in first person, with the first
    // visit behind it.
    p.pressAt(p.screenOf(kTableTop));
    p.settle();
    p.world.stepSeconds(2.1);
    p.prompt->finishTutorial();
    p.world.stepSeconds(2.1);
}

TEST(FloorPlan, StartsOnTheOrthographicPlanWithTheCeilingInvisible) {
    FloorPlan p;
    ASSERT_TRUE(p.view) << p.error;
    EXPECT_TRUE(p.view->inOrthographic);
    EXPECT_TRUE(p.view->orthoOn);
    EXPECT_FLOAT_EQ(p.ceilingAlpha(), 0.0f);
    // Dropping the alpha shows that hiding the ceiling leaves its colour as it was.
    EXPECT_EQ(glm::vec3(p.view->ceilingMat->getColor("_Color")), glm::vec3(0.8f, 0.7f, 0.6f));
    expectMatrix(p.camera->projectionMatrix(), p.view->ortho);
    // The scene JSON names no blender, so the view has to find the one on its own object.
    EXPECT_EQ(p.view->blender.get(), p.obj("View")->getComponent<MatrixBlender>());
}

TEST(FloorPlan, At1280By720ThePlanShows177Point8By100Metres) {
    FloorPlan p;
    EXPECT_NEAR(p.view->aspect, 1280.0f / 720.0f, 1e-6f);
    // An orthographic matrix holds 2 / width and 2 / height on its diagonal, so dividing 2 by them
    // gives metres: 100 high, and 100 * 1280 / 720 = 177.78 wide.
    EXPECT_NEAR(2.0f / p.view->ortho[0][0], 177.78f, 0.01f);
    EXPECT_NEAR(2.0f / p.view->ortho[1][1], 100.0f, 1e-3f);
    // The perspective keeps the 60 degree vertical view.
    EXPECT_NEAR(1.0f / p.view->perspective[1][1], std::tan(glm::radians(30.0f)), 1e-5f);
}

// Follows a click on the table from press to arrival: the landing point, the duration, the final
// pose, the panels and the projection.
TEST(FloorPlan, AFloorClickFliesDownInTwoSecondsToEyeHeightLevelAndFacingForward) {
    FloorPlan p;
    p.pressAt(p.screenOf(kTableTop));
    ASSERT_TRUE(p.view->moveCameraToPersp);
    EXPECT_TRUE(p.log.contains("Clicking"));
    EXPECT_TRUE(p.log.contains("(6.00, 1.00, 6.00)"));
    expectNear(p.view->cameraPoint, {6.0f, 1.8f, 6.0f}); // not the table's height
    // Timing starts after pressAt has returned, when the move has already advanced a little; the
    // 0.05 s tolerance takes that up.
    const double start = p.world.time().timeAsDouble();
    p.settle();
    EXPECT_NEAR(p.world.time().timeAsDouble() - start, 2.0, 0.05);
    expectNear(p.body->transform().position(), {6.0f, 1.8f, 6.0f});
    // The camera starts out looking straight down, so this shows that the flight levels it as well
    // as moving the body.
    expectNear(p.camera->transform().forward(), {0, 0, 1});
    EXPECT_NEAR(pitchOfWorld(p.camera->transform()), 0.0f, 1e-3f);
    EXPECT_TRUE(p.view->inPerspective);
    EXPECT_FALSE(p.view->inOrthographic);
    EXPECT_FALSE(p.view->orthoOn);
    EXPECT_FLOAT_EQ(p.ceilingAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(p.panel("Ortho")->alpha, 0.0f);
    expectMatrix(p.camera->projectionMatrix(), p.view->perspective);
    EXPECT_TRUE(p.log.contains("Move to persp"));
}

// Needs the first visit out of the way, because the first arrival keeps the first-person panels
// hidden. Hence the trip down and up before the flight that is measured.
TEST(FloorPlan, TheFirstPersonUiComesInOnlyDuringTheSecondHalfAndTheCeilingLate) {
    FloorPlan p;
    arriveAndRelease(p);
    p.view->MoveCameraOrtho();
    p.settle();
    ASSERT_TRUE(p.view->inOrthographic);
    p.pressAt(p.screenOf({-3, 0, -3}));
    ASSERT_TRUE(p.view->moveCameraToPersp);
    // Guards the check at nine tenths: without it the test would pass even if no frame fell inside
    // that narrow window.
    bool checkedNinety = false;
    while (p.view->moveCameraToPersp) {
        const float f = p.view->fraction;
        const float ui = p.panel("Persp")->alpha;
        // Fractions between 0.5 and 0.55 aren't checked, as the alpha there may still be very
        // close to zero.
        if (f <= 0.5f) {
            EXPECT_FLOAT_EQ(ui, 0.0f) << "at " << f;
        } else if (f > 0.55f && f < 1.0f) {
            EXPECT_GT(ui, 0.0f) << "at " << f;
        }
        EXPECT_FLOAT_EQ(p.panel("Warp")->alpha, ui);
        EXPECT_FLOAT_EQ(p.panel("Labels")->alpha, ui);
        // The ceiling's alpha is the seventh power of the fraction: 0.9 gives about 0.478, so it
        // is still under half visible with a tenth of the way to go.
        if (std::abs(f - 0.9f) < 0.006f) {
            EXPECT_LT(p.ceilingAlpha(), 0.5f);
            EXPECT_NEAR(p.ceilingAlpha(), std::pow(f, 7.0f), 1e-5f);
            checkedNinety = true;
        }
        p.world.step();
    }
    EXPECT_TRUE(checkedNinety);
    EXPECT_FLOAT_EQ(p.panel("Persp")->alpha, 1.0f);
    EXPECT_TRUE(p.look->enabled()); // seen once: no lock this time
    EXPECT_TRUE(p.panel("Persp")->interactable);
}

// Index 1 is the desk, at (5, 1.8, -5) with yaw 90. Selecting it starts the flight without a click
// and also starts the picture viewer fading out.
TEST(FloorPlan, AListedLocationIsReachedAtItsPlaceAndHeading) {
    FloorPlan p;
    p.view->SetSelectedPoint(1);
    EXPECT_TRUE(p.log.contains("Point to move to is 1"));
    EXPECT_TRUE(p.obj("Canvas/Picture")->getComponent<ImageFader>()->fadeOut);
    const double start = p.world.time().timeAsDouble();
    p.settle();
    EXPECT_NEAR(p.world.time().timeAsDouble() - start, 2.0, 0.05);
    expectNear(p.body->transform().position(), {5.0f, 1.8f, -5.0f});
    expectNear(p.camera->transform().forward(), {1, 0, 0}); // the desk faces +x
    EXPECT_NEAR(pitchOfWorld(p.camera->transform()), 0.0f, 1e-3f);
    EXPECT_TRUE(p.view->inPerspective);
    EXPECT_FALSE(p.view->orthoOn);
    EXPECT_EQ(p.view->selectedPoint, 1);
    EXPECT_TRUE(p.log.contains("Move to persp point"));
}

TEST(FloorPlan, TheFlyUpReturnsToThePlanAndTheOrthographicProjection) {
    FloorPlan p;
    arriveAndRelease(p);
    p.view->MoveCameraOrtho();
    // One frame after the request is enough for the look control and the first-person panel to be
    // off, long before the plan is reached.
    p.world.step();
    EXPECT_FALSE(p.look->enabled());
    EXPECT_FALSE(p.panel("Persp")->interactable);
    p.settle();
    // The end pose is that of the "Plan" object for the position, with the camera looking straight
    // down again.
    expectNear(p.body->transform().position(), {0, FloorPlan::kPlanHeight, 0});
    expectNear(p.camera->transform().forward(), {0, -1, 0});
    EXPECT_TRUE(p.view->inOrthographic);
    EXPECT_FALSE(p.view->inPerspective);
    EXPECT_TRUE(p.view->orthoOn);
    EXPECT_TRUE(p.panel("Ortho")->interactable);
    EXPECT_FLOAT_EQ(p.panel("Ortho")->alpha, 1.0f);
    EXPECT_FALSE(p.panel("Warp")->blocksRaycasts);
    EXPECT_FLOAT_EQ(p.ceilingAlpha(), 0.0f);
    expectMatrix(p.camera->projectionMatrix(), p.view->ortho);
}

TEST(FloorPlan, TheBlendHeadsForThePerspectiveWhileOrthoOnIsSetAndBackOtherwise) {
    FloorPlan p;
    p.pressAt(p.screenOf({-3, 0, -3}));
    ASSERT_TRUE(p.view->moveCameraToPersp);
    // Each frame blends the projection it finds a step further.
    glm::mat4 before = p.camera->projectionMatrix();
    // The blend starts from the camera's current projection, not from a stored start, so the
    // matrix has to be copied right before the step. The fraction compared is the one the step has
    // just reached.
    p.world.step();
    expectMatrix(p.camera->projectionMatrix(),
                 MatrixBlender::MatrixLerp(before, p.view->perspective, p.view->fraction), 1e-4f);
    p.settle();
    ASSERT_FALSE(p.view->orthoOn);
    p.view->MoveCameraOrtho();
    before = p.camera->projectionMatrix();
    p.world.step();
    // On the way up the weight is the fraction to the seventh power. Halfway that is about 0.008,
    // so the picture stays close to perspective until late in the flight.
    expectMatrix(p.camera->projectionMatrix(),
                 MatrixBlender::MatrixLerp(before, p.view->ortho, std::pow(p.view->fraction, 7.0f)), 1e-4f);
}

// The situations in which a press must not start a fly-down; each needs its own preparation in the
// test body.
enum class Refusal { FirstPerson, DuringAMove, Environment, Beyond50Metres, FromUi };

struct RefusedClick {
    const char* name;
    Refusal why;
};

class RefusedFloorClicks : public ::testing::TestWithParam<RefusedClick> {};

// Except for the wall and the button, the press is aimed at a bare floor spot that other tests
// land on, so the prepared situation is what has to stop it.
TEST_P(RefusedFloorClicks, StartNoFlyDown) {
    const Refusal why = GetParam().why;
    FloorPlan p([why](FloorPlan::json& s) {
        // Raising both the plan and the player to 60 m puts the floor out of the 50 m reach. The
        // edit comes before the load, so the screen point below is already computed from the new
        // height.
        if (why != Refusal::Beyond50Metres) return;
        for (auto& o : s["objects"])
            if (o["name"] == "Plan" || o["name"] == "Player") o["transform"]["position"] = {0, 60, 0};
    });
    glm::vec2 at = p.screenOf({-3, 0, -3});
    // The screen point was computed from the plan view and is used again here after the camera has
    // come down.
    if (why == Refusal::FirstPerson) {
        p.pressAt(p.screenOf(kTableTop));
        p.settle();
    } else if (why == Refusal::DuringAMove) {
        // Ten frames into the flight to the store, so the press arrives while another move is
        // running.
        p.view->SetSelectedPoint(2);
        p.world.steps(10);
    } else if (why == Refusal::Environment) {
        // The middle of the wall's top face, which is what the camera sees from above.
        at = p.screenOf({-8, 3, 0});
    } else if (why == Refusal::FromUi) {
        at = p.screenOfUi("Canvas/Ortho/List0");
    }
    const glm::vec3 bodyBefore = p.body->transform().position();
    // True only in the case of a running flight, where the refused press must also leave that
    // flight going.
    const bool wasMoving = p.view->moveCameraToPerspPoint;
    // The first-person case has already logged an accepted click on its way down, which would
    // spoil the check at the end.
    p.log.clear();
    p.pressAt(at);
    EXPECT_FALSE(p.view->moveCameraToPersp);
    EXPECT_EQ(p.view->moveCameraToPerspPoint, wasMoving);
    if (why == Refusal::FirstPerson) {
        EXPECT_EQ(p.body->transform().position(), bodyBefore);
    }
    const bool looked = why == Refusal::Environment || why == Refusal::Beyond50Metres;
    EXPECT_EQ(p.log.contains("Clicking"), looked); // looked, but found nothing to land on
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFloorClicks,
                         ::testing::Values(RefusedClick{"InFirstPerson", Refusal::FirstPerson},
                                           RefusedClick{"DuringAMove", Refusal::DuringAMove},
                                           RefusedClick{"OnEnvironment", Refusal::Environment},
                                           RefusedClick{"Beyond50Metres", Refusal::Beyond50Metres},
                                           RefusedClick{"FromUi", Refusal::FromUi}),
                         [](const auto& info) { return std::string(info.param.name); });

// One step through the three listed locations: the index selected before, the signed step, and the
// index expected afterwards.
struct NextCase {
    const char* name;
    int from;
    int step;
    int expect;
};

class TeleportToNext : public ::testing::TestWithParam<NextCase> {};

TEST_P(TeleportToNext, StepsThroughTheListWithWrapAround) {
    const NextCase& c = GetParam();
    FloorPlan p;
    // Sets only the index; the body stays at the plan, so arriving at the expected place must come
    // from the jump.
    p.view->selectedPoint = c.from;
    p.view->TeleportToNext(c.step);
    EXPECT_TRUE(p.log.contains("List count is 3"));
    EXPECT_EQ(p.view->selectedPoint, c.expect);
    // Just past the one second after which a jump moves the body.
    p.world.stepSeconds(1.1);
    const Transform& place = p.view->warpLocations[c.expect].warpObject->transform();
    expectNear(p.body->transform().position(), place.position());
    EXPECT_EQ(p.body->transform().localRotation(), place.localRotation());
}

// With three locations the index wraps both ways: 0 - 1 becomes 2, and 1 + 2 = 3 becomes 0.
INSTANTIATE_TEST_SUITE_P(Table, TeleportToNext,
                         ::testing::Values(NextCase{"NextFromTheLastIsTheFirst", 2, 1, 0},
                                           NextCase{"PreviousFromTheFirstIsTheLast", 0, -1, 2},
                                           NextCase{"TwoOnFromSecondToLastIsTheFirst", 1, 2, 0},
                                           NextCase{"NextFromTheFirst", 0, 1, 1},
                                           NextCase{"PreviousFromTheLast", 2, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Arrives and releases first, so that the body has a known place at the table and the panels are
// usable; otherwise their being locked would prove nothing.
TEST(FloorPlan, AJumpFadesOutMovesAfterOneSecondAndGivesTheUiBackAfterTwoAndAHalf) {
    FloorPlan p;
    arriveAndRelease(p);
    auto* fader = p.obj("Fade/Screen")->getComponent<Fader>();
    p.view->TeleportToPoint(2);
    // Checked without a step in between: the panels are locked by the call itself, so no click can
    // get in before the next frame.
    EXPECT_FALSE(p.panel("Persp")->interactable);
    EXPECT_FALSE(p.panel("Warp")->blocksRaycasts);
    // The three waits add up to 0.98, 1.02 and 2.52 seconds, falling just before the move, just
    // after it, and just after the UI comes back. At the first the screen is fully covered but the
    // body hasn't moved.
    p.world.stepSeconds(0.98);
    EXPECT_NEAR(fader->alpha(), 1.0f, 1e-5f);
    expectNear(p.body->transform().position(), {6.0f, 1.8f, 6.0f});
    p.world.stepSeconds(0.04);
    expectNear(p.body->transform().position(), {0.0f, 1.8f, 8.0f});
    EXPECT_FALSE(p.panel("Labels")->interactable);
    p.world.stepSeconds(1.5);
    EXPECT_TRUE(p.panel("Persp")->interactable);
    EXPECT_TRUE(p.panel("Labels")->blocksRaycasts);
    EXPECT_FLOAT_EQ(fader->alpha(), 0.0f);
}

// The valid indices are 0 to 2, so -1 and 3 are the nearest bad values on either side. Neither the
// flight nor the jump may start or change the selection.
TEST(FloorPlan, AnEmptyListAndPointsOutsideItAreIgnored) {
    FloorPlan p;
    p.view->selectedPoint = 1;
    for (int point : {-1, 3, 7}) {
        p.view->SetSelectedPoint(point);
        p.view->TeleportToPoint(point);
    }
    EXPECT_FALSE(p.view->moveCameraToPerspPoint);
    EXPECT_EQ(p.view->selectedPoint, 1);
    EXPECT_EQ(p.view->runningRoutineCount(), 0u);
    EXPECT_FALSE(p.log.contains("Point to move to is"));
    // With an empty list there is no index to wrap to, so the step must end after logging the
    // count, with the selection unchanged.
    p.view->warpLocations.clear();
    p.view->TeleportToNext(1);
    EXPECT_TRUE(p.log.contains("List count is 0"));
    EXPECT_EQ(p.view->runningRoutineCount(), 0u);
    EXPECT_EQ(p.view->selectedPoint, 1);
}

// Arrival alone doesn't unlock the view: the look control and panels stay off while the prompt
// fades in and while it waits, and come on after it has been finished.
TEST(FloorPlan, TheFirstArrivalStaysLockedUntilThePromptIsFinished) {
    FloorPlan p;
    p.pressAt(p.screenOf(kTableTop));
    p.settle();
    EXPECT_FALSE(p.look->enabled());
    EXPECT_FALSE(p.panel("Persp")->interactable);
    EXPECT_FALSE(p.panel("Warp")->blocksRaycasts);
    // The panel is still transparent although the flight is complete, unlike on later visits,
    // where it ends fully visible.
    EXPECT_FLOAT_EQ(p.panel("Persp")->alpha, 0.0f);
    EXPECT_TRUE(p.prompt->tutorialStarted);
    p.world.stepSeconds(2.1);
    EXPECT_FLOAT_EQ(p.panel("Prompt")->alpha, 1.0f);
    EXPECT_TRUE(p.panel("Prompt")->interactable);
    EXPECT_FALSE(p.look->enabled()); // still locked while the prompt shows
    p.prompt->finishTutorial();
    p.world.stepSeconds(2.1);
    EXPECT_TRUE(p.look->enabled());
    EXPECT_TRUE(p.panel("Persp")->interactable);
    EXPECT_TRUE(p.panel("Warp")->blocksRaycasts);
    EXPECT_FLOAT_EQ(p.panel("Persp")->alpha, 1.0f);
    EXPECT_TRUE(p.view->tutorialSeen);
    // Once finished, the prompt's whole object is switched off, not merely faded out.
    EXPECT_FALSE(p.obj("Canvas/Prompt")->activeSelf());
}

TEST(FloorPlan, AResizedScreenRebuildsTheProjectionsAndKeepsTheCurrentOne) {
    FloorPlan p;
    Screen::of(p.world).width = 800;
    Screen::of(p.world).height = 800;
    // One frame is enough for the view to notice the new size. The plan keeps its height of 100 m,
    // so a square screen also shows 100 m across.
    p.world.step();
    EXPECT_FLOAT_EQ(p.view->aspect, 1.0f);
    EXPECT_NEAR(2.0f / p.view->ortho[0][0], 100.0f, 1e-3f);
    expectMatrix(p.camera->projectionMatrix(), p.view->ortho);
    // Flying down first makes the perspective the current projection, so the second resize checks
    // that this one is refreshed and not the plan's.
    p.view->SetSelectedPoint(0);
    p.settle();
    Screen::of(p.world).width = 1600;
    p.world.step();
    EXPECT_FLOAT_EQ(p.view->aspect, 2.0f);
    expectMatrix(p.camera->projectionMatrix(), p.view->perspective);
    // The ratio of the two diagonal entries is the aspect: 1600 / 800 = 2.
    EXPECT_NEAR(p.view->perspective[1][1] / p.view->perspective[0][0], 2.0f, 1e-5f);
}

// A field of the view and a value that must make the load fail; nullptr becomes JSON null, which
// stands for a missing reference.
struct BadField {
    const char* field;
    nlohmann::json value;
};

class FloorPlanValidation : public ::testing::TestWithParam<BadField> {};

TEST_P(FloorPlanValidation, RejectsTheScene) {
    const BadField& c = GetParam();
    // Component 1 of the "View" object is the CameraPointClick; index 0 is the blender.
    FloorPlan p([&c](FloorPlan::json& s) {
        for (auto& o : s["objects"])
            if (o["name"] == "View") o["components"][1][c.field] = c.value;
    });
    EXPECT_EQ(p.view, nullptr);
    // The message must name the field, so a scene refused for some other reason doesn't pass as
    // this case.
    EXPECT_NE(p.error.find(c.field), std::string::npos) << p.error;
}

INSTANTIATE_TEST_SUITE_P(Fields, FloorPlanValidation,
                         ::testing::Values(BadField{"speed", 0}, BadField{"speed", -1}, BadField{"fov", 0},
                                           BadField{"orthographicSize", -50}, BadField{"near", 0},
                                           BadField{"far", 0.1}, BadField{"mainCamera", nullptr},
                                           BadField{"uiOrtho", nullptr}),
                         [](const auto& info) {
                             // "speed" appears twice and test names have to be unique, so the
                             // index is added, giving speed0 and speed1.
                             return std::string(info.param.field) + std::to_string(info.index);
                         });

// The reference itself is valid and leads to a real camera. What is wrong is that this camera
// lacks the MainCamera tag, and the error has to say so.
TEST(FloorPlanValidation, TheMainCameraMustBeTheOneTheBlendActsOn) {
    FloorPlan p([](FloorPlan::json& s) {
        s["objects"].push_back({{"name", "Other"},
                                {"tag", "Untagged"},
                                {"components", nlohmann::json::array({{{"type", "Camera"}}})}});
        for (auto& o : s["objects"])
            if (o["name"] == "View") o["components"][1]["mainCamera"] = FloorPlan::ref("Other");
    });
    EXPECT_EQ(p.view, nullptr);
    EXPECT_NE(p.error.find("main camera"), std::string::npos) << p.error;
}

} // namespace
