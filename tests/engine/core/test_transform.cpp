/*
 * Tests poses, parenting and sibling order of scene objects against values worked out by hand.
 * Forward is +Z, angles are in degrees, and a world position comes from scaling, turning and then
 * moving the local one through the parent. The tests build small scenes and read the results back
 * through Transform and SceneObject.
 */
#include "support/CoreFixtures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares within a tolerance, since turning by 90 degrees in floating point leaves tiny
// remainders where the expected value is 0.
void expectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forward;
};

TEST(Transform, EulerConventionsAndReadBack) {
    // +Y turns forward towards +X; +X tilts forward down; +Z rolls right towards up.
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},
        {{0, 0, 90}, {0, 0, 1}},
        {{0, 180, 0}, {0, 0, -1}},
        {{-90, 0, 0}, {0, 1, 0}},
    };
    for (auto& c : cases) expectVec(quatFromEuler(c.euler) * glm::vec3(0, 0, 1), c.forward);
    // A roll leaves forward unchanged, as the third case shows, so it is checked on the right axis
    // instead.
    expectVec(quatFromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});

    const glm::vec3 roundTrips[] = {{10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {80, 190, 359}, {0, 0, 0}};
    for (auto& e : roundTrips) {
        glm::vec3 back = eulerFromQuat(quatFromEuler(e));
        glm::quat q1 = quatFromEuler(e), q2 = quatFromEuler(back);
        // q and -q are the same rotation, hence the absolute value. Angles are not compared one by
        // one because different triples can give the same rotation.
        EXPECT_NEAR(std::fabs(glm::dot(q1, q2)), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Negative angles come back in the range from 0 up to 360: -10 reads as 350.
    expectVec(eulerFromQuat(quatFromEuler({-10, -20, -30})), {350, 340, 330});
}

TEST(Transform, WorldPoseThroughParentsAndReparenting) {
    World w;
    Scene& s = w.createScene("T");
    SceneObject& parent = s.createObject("Parent");
    SceneObject& child = s.createObject("Child", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0) and moved by
    // (10, 0, 0).
    expectVec(child.transform().position(), {12, 0, 0});
    expectVec(child.transform().forward(), {1, 0, 0});
    expectVec(child.transform().lossyScale(), {2, 2, 2});

    // Keeping the world pose while moving to the root.
    child.setParent(nullptr, true);
    expectVec(child.transform().position(), {12, 0, 0});
    expectVec(child.transform().forward(), {1, 0, 0});
    expectVec(child.transform().localScale(), {2, 2, 2});
    // Not keeping it: local values stay.
    child.setParent(&parent, false);
    // At the root local and world values were the same, so the child takes (12, 0, 0) along as its
    // local position.
    expectVec(child.transform().localPosition(), {12, 0, 0});

    parent.transform().setPosition({0, 0, 0});
    expectVec(child.transform().position(), parent.transform().transformPoint({12, 0, 0}));
    expectVec(parent.transform().inverseTransformPoint(child.transform().position()), {12, 0, 0});
}

TEST(Transform, LookAtRotateAroundAndTranslate) {
    World w;
    Scene& s = w.createScene("T");
    Transform& t = s.createObject("Eye").transform();
    t.lookAt(glm::vec3(0, 0, -5));
    expectVec(t.forward(), {0, 0, -1});
    // The w component comes first, so this is the identity and forward is +Z again before the
    // orbit.
    t.setRotation(glm::quat(1, 0, 0, 0));
    t.setPosition({1, 0, 0});
    t.rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectVec(t.position(), {0, 0, -1});
    expectVec(t.forward(), {1, 0, 0}); // turned with the orbit
    t.translate({0, 0, 1});             // along its own forward
    expectVec(t.position(), {1, 0, -1});
    t.translate({0, 1, 0}, Space::World);
    expectVec(t.position(), {1, 1, -1});
}

TEST(Transform, SiblingOrderAndCycleRefusal) {
    World w;
    Scene& s = w.createScene("T");
    SceneObject& p = s.createObject("P");
    SceneObject& a = s.createObject("a", &p);
    SceneObject& b = s.createObject("b", &p);
    b.setSiblingIndex(0);
    EXPECT_EQ(p.child(0), &b);
    EXPECT_EQ(a.siblingIndex(), 1);
    // a is already a child of p, so p would become its own ancestor.
    p.setParent(&a); // would be a cycle: refused
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_EQ(a.path(), "P/a");
}

} // namespace
