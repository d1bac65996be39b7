/*
 * Checks small helpers for child look-up, canvas placement, logging, hover colours, matrix
 * blending and animator state markers. Most tests build a few objects in the fixture's own world,
 * call one helper and compare the objects or the captured log. The look-up and matrix tables run
 * one body over several inputs. The hover tests fire the button's events by hand, and the animator
 * test parses a small controller and steps the world to move between states.
 */
#include "app/RegisterTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/DataSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/util/ExtensionClass.h"
#include "platform/util/MyMachineBehavior.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

class ExtensionTest : public ::testing::Test {
protected:
    // This runs before each test of the fixture, so registering the types again in the same
    // process has to be harmless.
    void SetUp() override { vrs::registerAllTypes(); }
    SceneObject& make(const std::string& name, SceneObject* parent = nullptr) {
        return scene.createObject(name, parent);
    }
    World world;
    // The scene is a reference into the world and is made by its initializer, so the world must
    // stay declared above it.
    Scene& scene = world.createScene("Main");
};

TEST_F(ExtensionTest, FindChildIsDepthFirstInChildOrder) {
    SceneObject& root = make("Root");
    SceneObject& a = make("A", &root);
    // The inner call makes A1 first, giving Root/A/A1/Target. The search must go through all of A
    // before it looks at Root's second child; a search level by level would return the direct
    // child instead.
    SceneObject& deep = make("Target", &make("A1", &a));
    make("Target", &root); // a later direct child of the same name
    EXPECT_EQ(ExtensionClass::FindChild(root.transform(), "Target", true), &deep.transform());
}

struct FindCase {
    const char* name;
    bool recursive;
    const char* want; // object name path, "" for none
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FindChildTable : public ExtensionTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindChildTable, Answers) {
    SceneObject& root = make("Root");
    SceneObject& b = make("B", &root);
    make("C", &b);
    // This sibling differs from "B" only in case and comes after it, so a search that ignored case
    // would return "B" for "b".
    make("b", &root);
    Transform* got = ExtensionClass::FindChild(root.transform(), GetParam().name, GetParam().recursive);
    const std::string want = GetParam().want;
    if (want.empty())
        EXPECT_EQ(got, nullptr);
    else
        EXPECT_EQ(got, &root.find(want)->transform());
}

// With recursive off, even the direct child "B" gives none. "Root" gives none too, because the
// start object itself is not compared, only what lies below it.
INSTANTIATE_TEST_SUITE_P(Cases, FindChildTable,
                         ::testing::Values(FindCase{"B", true, "B"}, FindCase{"B", false, ""},
                                           FindCase{"C", true, "B/C"}, FindCase{"b", true, "b"},
                                           FindCase{"Root", true, ""}, FindCase{"Missing", true, ""}));

TEST_F(ExtensionTest, FindChildWithoutChildrenIsNone) {
    EXPECT_EQ(ExtensionClass::FindChild(make("Leaf").transform(), "Leaf", true), nullptr);
}

TEST_F(ExtensionTest, GetComponentInChildGuardsTheIndex) {
    SceneObject& root = make("Root");
    make("First", &root);
    auto& cam = make("Second", &root).addComponent<Camera>();
    EXPECT_EQ(ExtensionClass::GetComponentInChild<Camera>(root.transform(), 1), &cam);
    // Index 0 is a real child without a camera, 2 equals the number of children and -1 lies below
    // the range. All three give null, so a caller can't tell a bad index from a missing component.
    EXPECT_EQ(ExtensionClass::GetComponentInChild<Camera>(root.transform(), 0), nullptr);
    EXPECT_EQ(ExtensionClass::GetComponentInChild<Camera>(root.transform(), 2), nullptr);
    EXPECT_EQ(ExtensionClass::GetComponentInChild<Camera>(root.transform(), -1), nullptr);
    Camera& added = ExtensionClass::AddComponent<Camera>(root.transform());
    EXPECT_EQ(root.getComponent<Camera>(), &added);
}

TEST_F(ExtensionTest, UnParentCanvasKeepsPlaceAndTakesOnlyTheParentsYaw) {
    SceneObject& parent = make("Head");
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setEulerAngles({30, 90, 0});
    SceneObject& canvas = make("Canvas", &parent);
    canvas.transform().setLocalPosition({0, 0, 2});
    // The world position is noted while the canvas still hangs on the tilted head; the canvas must
    // stay at this point when it is detached.
    const glm::vec3 before = canvas.transform().position();
    ExtensionClass::UnParentCanvas(canvas, parent.transform());
    EXPECT_EQ(canvas.transform().parent(), nullptr);
    const glm::vec3 after = canvas.transform().position();
    EXPECT_NEAR(glm::distance(before, after), 0.0f, 1e-4f);
    const glm::vec3 e = canvas.transform().eulerAngles();
    // Of the head's angles (30, 90, 0) only the 90 degrees of yaw remain, so the canvas stands
    // upright however the head was tilted.
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

TEST_F(ExtensionTest, PrintFillsPlaceholder) {
    LogCapture logs(world.log());
    auto& c = make("Any").addComponent<Camera>();
    ExtensionClass::print(c, "value {0} of {0}", 7);
    ExtensionClass::myPrint(c, "name {0}", std::string("x"));
    // Each {0} in the text is replaced, not just the first.
    EXPECT_TRUE(logs.contains("value 7 of 7"));
    EXPECT_TRUE(logs.contains("name x"));
}

// Both pointers belong to the scene object, so a rig must not be used after its scene is gone.
struct HoverRig {
    Image* image;
    ButtonBehavior* behavior;
};

HoverRig hoverRig(Scene& scene) {
    SceneObject& o = scene.createObject("Button");
    o.setActive(false); // the adapter's own set-up is not under test
    // Braced initializers run from left to right, so the image is on the object before the button
    // behaviour is added.
    return {&o.addComponent<Image>(), &o.addComponent<ButtonBehavior>()};
}

const Color kBase{1, 0, 0, 1}, kHover{0, 1, 0, 1}, kHover2{0, 0, 1, 1}, kSelected{1, 1, 0, 1};

TEST_F(ExtensionTest, ThreeColourFormAppends) {
    HoverRig r = hoverRig(scene);
    ExtensionClass::SetHoverColor(*r.behavior, kBase, kHover);
    // The first pair of handlers stays. On hover the green one runs and then the blue one, so blue
    // is what remains.
    ExtensionClass::SetHoverColor(*r.behavior, kBase, kHover2);
    r.behavior->OnOver.invoke();
    EXPECT_EQ(r.image->color, kHover2) << "both ran, the later call last";
    r.behavior->OnOut.invoke();
    EXPECT_EQ(r.image->color, kBase);
}

TEST_F(ExtensionTest, FiveColourFormReplaces) {
    HoverRig r = hoverRig(scene);
    int earlier = 0;
    // This listener does not come from SetHoverColor; a count of 0 later shows that the
    // five-argument form clears the whole event and not only its own handlers.
    r.behavior->OnOver.add([&] { ++earlier; });
    ExtensionClass::SetHoverColor(*r.behavior, kBase, kHover2);
    ExtensionClass::SetHoverColor(*r.behavior, kBase, kHover, kSelected, true);
    // The colour is put back to base, so the green seen next can only come from the hover event
    // and not from the set-up call.
    r.image->color = kBase;
    r.behavior->OnOver.invoke();
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(r.image->color, kHover);
    r.behavior->OnOut.invoke();
    EXPECT_EQ(r.image->color, kSelected);
    // The last argument picks the colour on leaving: true gives the selected yellow, false the
    // base red. A repeated call replaces the handlers of the one before.
    ExtensionClass::SetHoverColor(*r.behavior, kBase, kHover, kSelected, false);
    r.behavior->OnOut.invoke();
    EXPECT_EQ(r.image->color, kBase);
}

TEST_F(ExtensionTest, EnableButtonBehaviorWarnsWithoutButton) {
    LogCapture logs(world.log());
    // A null button must end in one logged warning and no access through the pointer.
    ExtensionClass::EnableButtonBehavior(world, nullptr, true);
    EXPECT_EQ(logs.count("Warning, no button found!"), 1u);
}

TEST_F(ExtensionTest, VectorUtilGivesXYWidthHeight) {
    EXPECT_EQ(VectorUtil::ToVector(Rect{1, 2, 3, 4}), glm::vec4(1, 2, 3, 4));
}

struct LerpCase {
    float time;
    float want; // entry value: from is 0, to is 10
};

class MatrixLerpTable : public ::testing::TestWithParam<LerpCase> {};

TEST_P(MatrixLerpTable, ClampsTime) {
    // A glm matrix built from one number has it on the diagonal and zeros elsewhere, so just the
    // four diagonal entries can change.
    const glm::mat4 from(0.0f), to(10.0f);
    const glm::mat4 m = MatrixBlender::MatrixLerp(from, to, GetParam().time);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_FLOAT_EQ(m[c][r], r == c ? GetParam().want : 0.0f);
}

// Times outside 0 to 1 are clamped: 1.5 counts as 1 and gives 10, -1 counts as 0 and gives 0.
// Inside the range 0.25 gives 0 + 0.25 * 10 = 2.5.
INSTANTIATE_TEST_SUITE_P(Times, MatrixLerpTable,
                         ::testing::Values(LerpCase{1.5f, 10}, LerpCase{-1, 0}, LerpCase{0.25f, 2.5f},
                                           LerpCase{1, 10}));

TEST_F(ExtensionTest, BlendToMatrixMovesTheMainCameraProjection) {
    LogCapture logs(world.log());
    SceneObject& camObj = make("Cam");
    // The blender is never handed the camera, so this tag is what makes it the main camera it
    // works on.
    camObj.setTag("MainCamera");
    auto& cam = camObj.addComponent<Camera>();
    auto& blender = make("Blender").addComponent<MatrixBlender>();
    // The projection is copied first, because the blend overwrites it on the camera.
    const glm::mat4 start = cam.projectionMatrix();
    const glm::mat4 target(2.0f);
    blender.BlendToMatrix(target, 0.5f);
    EXPECT_TRUE(logs.contains("Blending"));
    // Half way, each entry is the mean of start and target. The target holds 2 on its diagonal and
    // 0 at [3][2], so that entry is simply halved. No world step is needed for the change to show.
    EXPECT_FLOAT_EQ(cam.projectionMatrix()[0][0], (start[0][0] + 2.0f) * 0.5f);
    EXPECT_FLOAT_EQ(cam.projectionMatrix()[3][2], start[3][2] * 0.5f);
}

} // namespace

namespace {

// One trigger drives both transitions, so each time it is set the machine moves one state on.
// "Rest" carries no marker on purpose.
const char* kMarked = R"({
    "parameters": [{"name": "Next", "type": "trigger"}],
    "layers": [{
        "name": "Base",
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "behaviours": [{"type": "MyMachineBehavior", "stateName": "Idle"}]},
            {"name": "Work", "behaviours": [{"type": "MyMachineBehavior", "stateName": "Base.Work"}]},
            {"name": "Rest"}
        ],
        "transitions": [
            {"from": "Idle", "to": "Work", "conditions": [{"param": "Next", "mode": "If"}]},
            {"from": "Work", "to": "Rest", "conditions": [{"param": "Next", "mode": "If"}]}
        ]
    }]
})";

TEST_F(ExtensionTest, StateLookupsFollowTheAnimatorsMarkers) {
    // The context gathers parse errors; the first one is shown if no controller comes back.
    ReadContext ctx;
    FolderSource source{"."};
    auto controller = parseAnimatorController(Json::parse(kMarked), source, "inline.controller.json", ctx);
    ASSERT_TRUE(controller) << (ctx.errors().empty() ? "" : ctx.errors().front());
    auto& animator = make("Machine").addComponent<Animator>();
    animator.controller = controller;
    LogCapture log(world.log());
    // The first step brings the animator into its default state, which the look-up then reads.
    world.step();
    EXPECT_EQ(ExtensionClass::GetActiveStateName(animator).value_or("-"), "Idle");
    // A marker may name its state by full path.
    animator.setTrigger("Next");
    world.step();
    // The answer is the marker's own text, so it is the full path here and not the short name
    // "Work".
    EXPECT_EQ(ExtensionClass::GetActiveStateName(animator).value_or("-"), "Base.Work");
    // This look-up goes by name over the markers of the animator's states, so it finds "Idle"
    // while "Work" is the current state.
    ASSERT_NE(ExtensionClass::GetMachineBehavior(animator, "Idle"), nullptr);
    EXPECT_EQ(ExtensionClass::GetMachineBehavior(animator, "Idle")->stateName, "Idle");
    // A state without a marker, and a name no marker carries.
    animator.setTrigger("Next");
    world.step();
    // "Rest" has no marker: the name comes back empty and the behaviour null, with a log line
    // rather than a failure.
    EXPECT_FALSE(ExtensionClass::GetActiveStateName(animator));
    EXPECT_EQ(ExtensionClass::GetCurrentMachineBehavior(animator), nullptr);
    EXPECT_TRUE(log.contains("behavior not found"));
    EXPECT_EQ(ExtensionClass::GetMachineBehavior(animator, "idle"), nullptr); // exact comparison
    EXPECT_TRUE(log.contains("No behavior found with that stateName!"));
}

} // namespace
