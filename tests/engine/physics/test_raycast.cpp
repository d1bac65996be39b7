/*
 * Checks raycasts, overlaps and sphere casts against a fixed set of colliders, and checks that
 * settings written through the type registry reach the collision shape. The fixture builds the set
 * before each test, so a test may move or destroy objects freely. Queries run straight after the
 * setup or a change, with no world step in between, so they have to see the current state by
 * themselves. Unit boxes put their near face half a metre before their centre, which is where most
 * expected distances come from.
 */
#include "PhysicsFixtures.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/PhysicsTypes.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::PhysicsWorld;

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Lanes of colliders along +z, one lane per x, so each ray meets only its own lane.
class RaycastScene : public ::testing::Test {
protected:
    PhysicsWorld p;
    // The layer index that SetUp names "DebrisZone"; tests then look the layer up by that name.
    int debris = 8;

    void SetUp() override {
        layers(p.world).set(debris, "DebrisZone");
        // x = 0: a trigger in front of two solid boxes.
        p.box("Trigger0", {0, 0, 3}, glm::vec3(1), true);
        p.box("Near0", {0, 0, 5});
        p.box("Far0", {0, 0, 10});
        // x = 3: a scene-defined layer in front of a default one.
        p.box("Debris3", {3, 0, 4}).sceneObject().setLayer(debris);
        p.box("Back3", {3, 0, 8});
        // x = 6: "Ignore Raycast" in front.
        p.box("Ignored6", {6, 0, 2}).sceneObject().setLayer(2);
        p.box("Back6", {6, 0, 6});
        // x = 9: scaled along z to 4 m deep; x = 12: long along x, turned to lie along z.
        p.box("Scaled9", {9, 0, 10}).transform().setLocalScale({1, 1, 4});
        auto& turned = p.box("Turned12", {12, 0, 10}, {4, 1, 1});
        // A quarter turn about y brings the 4 m side onto z, so the near face is at 8 as well;
        // unturned it would be at 9.5.
        turned.transform().setRotation(glm::angleAxis(90 * kDeg, glm::vec3(0, 1, 0)));
        // x = 15: scaled through its parent, with a centre offset.
        auto& parent = p.object("Parent15", {15, 0, 10});
        parent.transform().setLocalScale(glm::vec3(2));
        auto& child = p.box("Child15", {15, 0, 10}, glm::vec3(1), false, &parent);
        // The offset is in local space, so the parent's scale doubles it to -2, and doubles the
        // box to 2 m.
        child.setCenter({0, 0, -1}); // world centre z = 8, face at 7
        // x = 18: a disabled collider and an inactive object in front of a box.
        p.box("Disabled18", {18, 0, 2}).setEnabled(false);
        p.box("Inactive18", {18, 0, 3}).sceneObject().setActive(false);
        p.box("Back18", {18, 0, 6});
        // x = 21: sphere, and at y = 5 a capsule lying along z.
        p.sphere("Sphere21", {21, 0, 5}, 1.0f);
        auto& capsule = p.object("Capsule21", {21, 5, 10}).addComponent<CapsuleCollider>();
        capsule.setRadius(0.5f);
        // The height includes the round ends: 4 m around z = 10 puts the near tip at z = 8.
        capsule.setHeight(4.0f);
        capsule.setDirection(2);
        // x = 24: a body with its own box and a child sphere 3 m above.
        auto& body = p.box("Body24", {24, 0, 5});
        body.sceneObject().addComponent<Rigidbody>().isKinematic = true;
        // Has no body of its own; it belongs to the one on Body24.
        p.object("Limb24", {24, 3, 5}, &body.sceneObject()).addComponent<SphereCollider>().setRadius(0.5f);
        // x = 27: a triangle-mesh quad facing the rays at z = 7; x = 30: a convex tetrahedron.
        auto& quad = p.object("Quad27", {27, 0, 7}).addComponent<MeshCollider>();
        // The first triangle covers the lower right half of the quad and the second the upper left
        // half, which the triangleIndex checks depend on.
        quad.setMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});
        auto& hull = p.object("Hull30", {30, 0, 7}).addComponent<MeshCollider>();
        hull.convex = true;
        // A convex hull needs only its points, so the index list is empty.
        hull.setMesh({{0, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 0}}, {});
    }
};

// One ray along +z and the object it should meet first. The distance counts only when a hit is
// expected.
struct RayCase {
    const char* what;
    glm::vec3 origin;
    float maxDistance;
    int mask;
    QueryTriggers triggers;
    const char* expected; // nullptr: no hit
    float distance;
};

TEST_F(RaycastScene, NearestHitHonoursMaskDistanceTriggersAndShape) {
    const int debrisMask = static_cast<int>(layers(p.world).getMask({"DebrisZone"}));
    const int defaultMask = static_cast<int>(layers(p.world).getMask({"Default"}));
    const auto C = QueryTriggers::Collide, I = QueryTriggers::Ignore;
    // Rows on one lane differ in a single setting where possible. With triggers ignored, 4 m falls
    // short of Near0 at 4.5, while 2.6 m is just enough for the trigger face at 2.5. For the
    // convex mesh, the front edge rises from z = 6 at y = 0 to z = 7 at y = 1, so a ray at y = 0.1
    // meets it at 6.1.
    const RayCase cases[] = {
        {"trigger included by default", {0, 0, 0}, kInfinity, kDefaultRaycastLayers, C, "Trigger0", 2.5f},
        {"trigger ignored on request", {0, 0, 0}, kInfinity, kDefaultRaycastLayers, I, "Near0", 4.5f},
        {"too short to reach", {0, 0, 0}, 4.0f, kDefaultRaycastLayers, I, nullptr, 0},
        {"just long enough", {0, 0, 0}, 2.6f, kDefaultRaycastLayers, C, "Trigger0", 2.5f},
        {"mask without the lane's layers", {0, 0, 0}, kInfinity, debrisMask, C, nullptr, 0},
        {"named layer only", {3, 0, 0}, kInfinity, debrisMask, C, "Debris3", 3.5f},
        {"named layer masked out", {3, 0, 0}, kInfinity, defaultMask, C, "Back3", 7.5f},
        {"ignore raycast skipped by default", {6, 0, 0}, kInfinity, kDefaultRaycastLayers, C, "Back6", 5.5f},
        {"ignore raycast hit with every layer", {6, 0, 0}, kInfinity, kAllLayers, C, "Ignored6", 1.5f},
        {"scaled box", {9, 0, 0}, kInfinity, kAllLayers, C, "Scaled9", 8.0f},
        {"rotated box", {12, 0, 0}, kInfinity, kAllLayers, C, "Turned12", 8.0f},
        {"scaled by parent with centre", {15, 0, 0}, kInfinity, kAllLayers, C, "Child15", 7.0f},
        {"disabled and inactive never hit", {18, 0, 0}, kInfinity, kAllLayers, C, "Back18", 5.5f},
        {"sphere", {21, 0, 0}, kInfinity, kAllLayers, C, "Sphere21", 4.0f},
        {"capsule along z", {21, 5, 0}, kInfinity, kAllLayers, C, "Capsule21", 8.0f},
        {"body's own collider", {24, 0, 0}, kInfinity, kAllLayers, C, "Body24", 4.5f},
        {"body's child collider", {24, 3, 0}, kInfinity, kAllLayers, C, "Limb24", 4.5f},
        {"triangle mesh", {27, 0.2f, 0}, kInfinity, kAllLayers, C, "Quad27", 7.0f},
        {"convex mesh", {30, 0.1f, 0}, kInfinity, kAllLayers, C, "Hull30", 6.1f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = p.physics().raycast(Ray{c.origin, {0, 0, 1}}, hit, c.maxDistance, c.mask, c.triggers);
        // Expected misses end here, because the checks below read the hit object.
        if (!c.expected) {
            EXPECT_FALSE(got) << "hit " << (hit.sceneObject ? hit.sceneObject->name() : "?");
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.sceneObject->name(), c.expected);
        EXPECT_EQ(&hit.collider->sceneObject(), hit.sceneObject);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        // The rays start at z = 0 and point along +z with length 1, so the hit's z equals its
        // distance.
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 0.02f);
        EXPECT_LT(hit.normal.z, -0.5f); // faces the ray
    }
}

TEST_F(RaycastScene, HitsReportTheBodyOfCompoundCollidersAndMeshTriangles) {
    RaycastHit hit;
    ASSERT_TRUE(p.physics().raycast(Ray{{24, 3, 0}, {0, 0, 1}}, hit));
    // The ray struck the child sphere, yet the hit must name the body on the parent object.
    ASSERT_NE(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.rigidbody->name(), "Body24");
    EXPECT_EQ(hit.collider->attachedRigidbody(), hit.rigidbody);
    // Half a metre right of and below the quad's centre, which lies in the first triangle; the
    // next ray, left and above, lies in the second.
    ASSERT_TRUE(p.physics().raycast(Ray{{27.5f, -0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    ASSERT_TRUE(p.physics().raycast(Ray{{26.5f, 0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    // The same hit object held Body24 earlier, so null here also shows that a query overwrites the
    // old value.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RaycastScene, RaycastAllListsEachColliderOnceNearestFirst) {
    auto hits = p.physics().raycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].sceneObject->name(), "Trigger0");
    EXPECT_EQ(hits[1].sceneObject->name(), "Near0");
    EXPECT_EQ(hits[2].sceneObject->name(), "Far0");
    EXPECT_NEAR(hits[2].distance, 9.5f, 0.02f);
    // Two filters act at once: 6 m leaves out Far0 at 9.5, and Ignore leaves out the trigger, so
    // Near0 alone remains.
    auto solid = p.physics().raycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 6.0f, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].sceneObject->name(), "Near0");
}

// Changes one property at a time and casts the same ray after each. Triggers are ignored
// throughout, since Trigger0 would otherwise be met before Far0 once Near0 is out of the way.
TEST_F(RaycastScene, QueriesSeeMovesResizesLayerChangesAndActivationAtOnce) {
    auto* near0 = p.world.findObject("Near0")->getComponent<BoxCollider>();
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    near0->transform().setPosition({0, 0, 2});
    ASSERT_TRUE(p.physics().raycast(ray, hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.distance, 1.5f, 0.02f);
    // The box grows both ways from its centre at z = 2, so the near face comes forward from 1.5 to
    // 1.
    near0->setSize({1, 1, 2});
    ASSERT_TRUE(p.physics().raycast(ray, hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
    EXPECT_NEAR(hit.distance, 1.0f, 0.02f);
    near0->sceneObject().setLayer(2);
    // Uses the default mask, because the layer change matters only to a query that leaves that
    // layer out.
    ASSERT_TRUE(p.physics().raycast(ray, hit, kInfinity, kDefaultRaycastLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.sceneObject->name(), "Far0");
    near0->sceneObject().setLayer(0);
    near0->sceneObject().setActive(false);
    // With every layer allowed, being inactive is the only reason left for the ray to pass Near0.
    ASSERT_TRUE(p.physics().raycast(ray, hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.sceneObject->name(), "Far0");
    near0->sceneObject().setActive(true);
    ASSERT_TRUE(p.physics().raycast(ray, hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.sceneObject->name(), "Near0");
    // Destroys the collider along with its object, so near0 must not be used after this line.
    p.world.destroyImmediate(near0->sceneObject());
    ASSERT_TRUE(p.physics().raycast(ray, hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.sceneObject->name(), "Far0");
}

TEST_F(RaycastScene, OverlapAndSphereCastFindTheRightColliders) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->name());
        return out;
    };
    // The sphere spans z = 2.8 to 5.2, which cuts the trigger (2.5 to 3.5) and Near0 (4.5 to 5.5).
    // The names are compared in order, not as a set.
    EXPECT_EQ(names(p.physics().overlapSphere({0, 0, 4}, 1.2f)),
              (std::vector<std::string>{"Trigger0", "Near0"}));
    EXPECT_EQ(names(p.physics().overlapSphere({0, 0, 4}, 1.2f, kAllLayers, QueryTriggers::Ignore)),
              std::vector<std::string>{"Near0"});
    // The second argument holds half extents: 1.2 around y = 1.5 reaches from 0.3 to 2.7 and so
    // touches the body's top at 0.5 and the limb's bottom at 2.5. Read as a full size it would
    // touch neither.
    EXPECT_EQ(names(p.physics().overlapBox({24, 1.5f, 5}, {0.2f, 1.2f, 0.2f})),
              (std::vector<std::string>{"Body24", "Limb24"}));
    // Spans z = 7 to 8, inside the gap between Near0 and Far0.
    EXPECT_TRUE(p.physics().overlapSphere({0, 0, 7.5f}, 0.5f).empty());
    RaycastHit hit;
    // Passes beside the lane-0 boxes with a thin ray but not with a fat sphere.
    Ray beside{{0.8f, 0, 0}, {0, 0, 1}};
    EXPECT_FALSE(p.physics().raycast(beside, hit, kInfinity, kAllLayers));
    ASSERT_TRUE(p.physics().sphereCast(beside, 0.5f, hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.sceneObject->name(), "Near0");
    // The sphere meets the box edge at x = 0.5, z = 4.5 while 0.3 m to its side. The centre is
    // then sqrt(0.25 - 0.09) = 0.4 m short of the edge, so the distance is 4.1.
    EXPECT_NEAR(hit.distance, 4.5f - 0.5f * std::sqrt(1.0f - 0.3f * 0.3f / 0.25f), 0.03f);
}

TEST(ColliderRegistry, SceneDataFieldsReachTheShape) {
    // The lookups below need the collider types to be registered first.
    registerPhysicsTypes();
    PhysicsWorld p;
    auto& box = p.box("Box", {0, 0, 5});
    const TypeInfo* t = TypeRegistry::instance().of(box);
    ASSERT_NE(t, nullptr);
    auto field = TypeRegistry::instance().findField(*t, &box, "size");
    ASSERT_TRUE(field);
    ReadContext ctx;
    // Reads the value through the registered field, not through setSize. The shape must still
    // follow: a depth of 3 around z = 5 puts the near face at 3.5.
    ASSERT_TRUE(field.field->read(field.object, Json::array({1, 1, 3}), ctx));
    RaycastHit hit;
    ASSERT_TRUE(p.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    auto trig = TypeRegistry::instance().findField(*t, &box, "isTrigger");
    ASSERT_TRUE(trig);
    ASSERT_TRUE(trig.field->read(trig.object, Json(true), ctx));
    // The box is the only collider here, so a miss means the flag reached the query.
    EXPECT_FALSE(
        p.physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, kInfinity, kAllLayers, QueryTriggers::Ignore));
}

} // namespace
