// The radial layout group: children spread evenly over the arc from the start direction, turned
// about the world Z axis, inactive children keeping their places.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "library/layout/RadialLayoutGroup.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The references point into the world member, which must stay declared first: members are
// initialised in declaration order, and each reference below is made from the one above it.
struct RadialWorld {
    engine::World world;
    engine::Scene& scene = world.createScene("Radial");
    engine::SceneObject& groupObject = scene.createObject("Group", nullptr, true);
    RadialLayoutGroup& group = groupObject.addComponent<RadialLayoutGroup>();
    std::vector<engine::SceneObject*> children;

    explicit RadialWorld(int n) {
        vrs::registerAllTypes();
        for (int i = 0; i < n; ++i) {
            children.push_back(&scene.createObject("Child" + std::to_string(i), &groupObject, true));
        }
    }
    // These are world positions, so a moved group shows in the result: a child two units left of a
    // group at (1, 2, 3) reads (-1, 2, 3).
    std::vector<glm::vec3> positions() const {
        std::vector<glm::vec3> out;
        for (auto* c : children)
            out.push_back(c->transform().position());
        return out;
    }
};

void expectNear(const std::vector<glm::vec3>& got, const std::vector<glm::vec3>& want) {
    // A failed ASSERT leaves this helper but not the test that called it. It has to come before
    // the loop, which indexes both vectors by the size of one.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5f);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5f);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-5f);
    }
}

TEST(RadialLayout, FourChildrenFromEachStartingSide) {
    struct Case {
        const char* name;
        RadialLayoutStart start;
        std::vector<glm::vec3> want;
    };
    // Four children on the full circle are 360 / 4 = 90 degrees apart, counterclockwise seen from
    // +Z. From the top that gives 0, 90, 180 and 270 degrees; the last child stops a step short of
    // 360 and so does not land on the first.
    const std::vector<Case> cases = {
        {"top", RadialLayoutStart::top, {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}}},
        {"left", RadialLayoutStart::left, {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"right", RadialLayoutStart::right, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {"bottom", RadialLayoutStart::bottom, {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RadialWorld r(4);
        r.group.StartFrom = c.start;
        r.group.UpdateChildren();
        expectNear(r.positions(), c.want);
    }
}

TEST(RadialLayout, OffsetRadiusAndCentreMoveEveryChild) {
    RadialWorld r(3);
    r.groupObject.transform().setPosition({1, 2, 3});
    r.group.Offset = 90;
    r.group.Radius = 2;
    r.group.Arc = 180;
    r.group.UpdateChildren();
    // Angles 90, 150, 210 from the group's up.
    const float down = 2.0f * std::cos(glm::radians(30.0f)); // 2 cos 30: the drop at 150 and 210 degrees
    // The step is the arc over the number of children, 180 / 3 = 60 degrees. At 150 degrees with
    // radius 2 the child is 2 sin 150 = 1 to the left of the centre, at 210 degrees 1 to the
    // right.
    expectNear(r.positions(), {{1 - 2, 2, 3}, {1 - 1, 2 - down, 3}, {1 + 1, 2 - down, 3}});
}

TEST(RadialLayout, StartsFromTheGroupsOwnOrientationButTurnsAboutWorldZ) {
    RadialWorld r(2);
    // Up becomes -X; a group turned about Y keeps its up, so the arc still lies in the XY plane.
    r.groupObject.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    r.group.UpdateChildren();
    expectNear(r.positions(), {{-1, 0, 0}, {1, 0, 0}});
    r.groupObject.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    r.group.StartFrom = RadialLayoutStart::right; // the group's right is now -Z
    r.group.Arc = 180;
    r.group.UpdateChildren();
    // The step is 90 degrees, but turning a vector that lies along Z about the Z axis leaves it as
    // it is, so both children share one point.
    expectNear(r.positions(), {{0, 0, -1}, {0, 0, -1}});
}

TEST(RadialLayout, ArcZeroPutsEveryChildAtTheStartPoint) {
    RadialWorld r(5);
    // A zero arc makes the step zero, so the five children stay on the group's up at radius 1.
    r.group.Arc = 0;
    r.group.UpdateChildren();
    expectNear(r.positions(), std::vector<glm::vec3>(5, {0, 1, 0}));
}

TEST(RadialLayout, AnInactiveChildKeepsItsPlaceInTheSpacing) {
    RadialWorld r(4);
    r.children[1]->setActive(false);
    r.group.UpdateChildren();
    // The step stays 360 / 4 = 90 degrees. Counting active children alone would make it 120 and
    // move the last two. The inactive child is placed as well, at (-1, 0, 0).
    expectNear(r.positions(), {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}});
}

TEST(RadialLayout, NoChildrenIsNothingAndOnlyPositionsChange) {
    RadialWorld none(0);
    // With no children there is no count to divide the arc by, so both entry points have to return
    // without placing anything. Reaching the end of this part is the check.
    none.group.UpdateChildren();
    none.group.setLayout(1);
    SUCCEED();

    RadialWorld r(2);
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    r.children[0]->transform().setRotation(turned);
    r.children[0]->rectTransform()->sizeDelta = {40, 20};
    r.children[0]->transform().setLocalScale({2, 2, 2});
    r.group.setLayout(0); // the layout pass's horizontal call places them too
    expectNear(r.positions(), {{0, 1, 0}, {0, -1, 0}});
    // The dot product of two unit quaternions is 1 when they are equal, so this compares the whole
    // rotation within one tolerance.
    EXPECT_NEAR(glm::dot(r.children[0]->transform().rotation(), turned), 1.0f, 1e-5f);
    EXPECT_EQ(r.children[0]->rectTransform()->sizeDelta, glm::vec2(40, 20));
    EXPECT_EQ(r.children[0]->transform().localScale(), glm::vec3(2, 2, 2));
}

} // namespace
