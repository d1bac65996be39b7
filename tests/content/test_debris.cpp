/*
 * Checks the debris area under a raised load, from its geometry up to the counting of people who
 * enter it. MeshBuilder turns a box collider into a frustum that widens towards the ground,
 * DebrisZone keeps that mesh as a child of the load and reports entries and exits, and
 * DebrisZoneController decides which entries count as violations. The mesh tests call the builder
 * directly, the zone tests let physics or a moving load drive the zone, and the counting tests
 * call the trigger methods by hand. Zones are configured between begin() and finish(), because
 * their checks and first build belong to the load.
 */
#include "content/debris/DebrisZone.h"
#include "content/debris/MeshBuilder.h"

#include "ContentRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "interaction/pointers/CollidableObject.h"
#include "interaction/pointers/ColliderDetection.h"

#include <cmath>

using namespace engine;

namespace {

// The sideways shift along x and along z for a top face 3 above the ground. Both together move a
// corner 3 outwards along the diagonal, as far as it drops, so the corner edges fall at 45
// degrees.
constexpr float kSpread = 2.1213203f; // 3 / sqrt(2)

// Goes through the zone's own transform, so parent and yaw are included and a ground corner can be
// compared with height 0. The zone must already have its mesh.
std::vector<glm::vec3> worldVertices(SceneObject& zone) {
    std::vector<glm::vec3> out;
    for (const glm::vec3& v : zone.getComponent<MeshFilter>()->sharedMesh->vertices)
        out.push_back(zone.transform().transformPoint(v));
    return out;
}

struct DebrisRig : vrs::test::ContentRig {
    DebrisRig() : ContentRig("Cardboard") {}
    // Yaw is in degrees about the vertical axis, and center is an offset in the box's own frame.
    // Outside begin() and finish() the object is not added to the load's roots, which suits the
    // tests that only need a collider to measure.
    BoxCollider& box(const std::string& name, const glm::vec3& at, const glm::vec3& size, float yaw = 0.0f,
                     const glm::vec3& center = glm::vec3(0.0f)) {
        SceneObject& o = object(name, nullptr, at);
        o.transform().setEulerAngles({0, yaw, 0});
        auto& b = o.addComponent<BoxCollider>();
        b.setSize(size);
        b.setCenter(center);
        return b;
    }
};

TEST(DebrisMesh, ATwoByOneByTwoBoxWithItsTopAtThreeSpreadsItsGroundCornersThreeOverRootTwoOut) {
    DebrisRig r;
    // The top lies at 2.5 + 0.5 = 3, which gives the spread kSpread stands for. The ground is 2.5
    // below the box's position, hence the -2.5 in the lower corners.
    BoxCollider& b = r.box("Load", {1, 2.5f, -2}, {2, 1, 2});
    SceneObject* zone = MeshBuilder::CreateNewMesh(b);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->name(), "debrisDisplay");
    EXPECT_EQ(zone->transform().position(), glm::vec3(1, 2.5f, -2));
    const Mesh& mesh = *zone->getComponent<MeshFilter>()->sharedMesh;
    EXPECT_NE(zone->getComponent<MeshRenderer>(), nullptr);
    // Corners are relative to the zone's position: 0 to 3 run round the top face, and 4 to 7 lie
    // below them in the same order. Corner 4 is corner 0 moved out by 2.1213 in x and z. The
    // triangle list depends on this order.
    const glm::vec3 expected[8] = {{1, 0.5f, 1},
                                   {1, 0.5f, -1},
                                   {-1, 0.5f, -1},
                                   {-1, 0.5f, 1},
                                   {1 + kSpread, -2.5f, 1 + kSpread},
                                   {1 + kSpread, -2.5f, -1 - kSpread},
                                   {-1 - kSpread, -2.5f, -1 - kSpread},
                                   {-1 - kSpread, -2.5f, 1 + kSpread}};
    ASSERT_EQ(mesh.vertexCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(glm::distance(mesh.vertices[static_cast<std::size_t>(i)], expected[i]), 1e-4f)
            << "vertex " << i;
    // Eight triangles, two for each sloping side. The top and the ground face have none.
    EXPECT_EQ(mesh.triangles,
              (std::vector<int>{0, 3, 4, 3, 4, 7, 0, 4, 5, 0, 1, 5, 1, 2, 5, 2, 5, 6, 2, 3, 7, 2, 6, 7}));
    EXPECT_EQ(mesh.normals.size(), 8u);
    // The ground corners lie at world height 0.
    for (int i = 4; i < 8; ++i)
        EXPECT_NEAR(worldVertices(*zone)[static_cast<std::size_t>(i)].y, 0.0f, 1e-5f);
}

TEST(DebrisMesh, OnlyTheCentresHeightCountsAndAYawedBoxSpreadsAlongItsOwnAxes) {
    struct Case {
        float yaw;
        glm::vec3 size, center;
    };
    // In the first case the offsets 0.3 and 0.7 must leave no trace, while 0.5 raises the top to
    // 0.5 + 0.5 = 1. With the box at height 3 that makes H = 4 and s = 2.828, so corner 4 is
    // expected at (3.828, -3, 4.828).
    for (const Case& c : {Case{0, {2, 1, 4}, {0.3f, 0.5f, 0.7f}},
                          {30, {2, 1, 4}, {0, 0, 0}},
                          {-115, {1, 2, 3}, {0, -0.25f, 0}},
                          {90, {2, 1, 2}, {0, 0, 0}}}) {
        SCOPED_TRACE(c.yaw);
        DebrisRig r;
        BoxCollider& b = r.box("Load", {2, 3, 1}, c.size, c.yaw, c.center);
        SceneObject* zone = MeshBuilder::CreateNewMesh(b);
        ASSERT_NE(zone, nullptr);
        const float top = c.center.y + c.size.y / 2;
        const float H = 3 + top;
        const float hx = c.size.x / 2, hz = c.size.z / 2, s = H / std::sqrt(2.0f);
        // In the box's own frame (its position and yaw), from the table's corner order.
        const glm::vec3 local[8] = {{hx, top, hz},          {hx, top, -hz},       {-hx, top, -hz},
                                    {-hx, top, hz},         {hx + s, -3, hz + s}, {hx + s, -3, -hz - s},
                                    {-hx - s, -3, -hz - s}, {-hx - s, -3, hz + s}};
        auto world = worldVertices(*zone);
        // Taking each corner back into the box's frame removes position and yaw, so one table of
        // expected corners serves every angle.
        for (int i = 0; i < 8; ++i)
            EXPECT_LT(glm::distance(b.transform().inverseTransformPoint(world[static_cast<std::size_t>(i)]),
                                    local[i]),
                      1e-4f)
                << "vertex " << i;
    }
}

TEST(DebrisMesh, ABoxWithoutAFootprintBuildsNothing) {
    DebrisRig r;
    // Width and depth are zero while the height is not, so it is the missing footprint alone that
    // stops the build.
    BoxCollider& flat = r.box("Flat", {0, 2, 0}, {0, 1, 0});
    EXPECT_EQ(MeshBuilder::CreateNewMesh(flat), nullptr);
    EXPECT_TRUE(r.logged("has no footprint"));
    // Cleared so that the second message can only come from the zone's own attempt, not from the
    // direct call above.
    r.log.clear();
    r.begin();
    BoxCollider& again = r.box("Zone", {0, 2, 0}, {0, 1, 0});
    auto& zone = again.sceneObject().addComponent<DebrisZone>();
    r.finishAndStep();
    // The component copes with a null result from the builder: it holds no zone, and its load is
    // left unturned.
    EXPECT_FALSE(zone.zone);
    EXPECT_TRUE(r.logged("has no footprint"));
    EXPECT_EQ(again.transform().rotation(), glm::quat(1, 0, 0, 0));
}

// ---- zones ----------------------------------------------------------------------------------

struct ZoneRig : DebrisRig {
    std::shared_ptr<Material> clear = std::make_shared<Material>();
    std::shared_ptr<Material> violated = std::make_shared<Material>();
    // Adds a zone to a load 2 wide, 1 high and 2 deep. Fields may be set after addComponent
    // because the tests call this between begin() and finish(), which holds back awake, validation
    // and start until the settings are in place.
    DebrisZone& zone(const std::string& name, const glm::vec3& at, bool detect, bool follow = false,
                     float yaw = 0) {
        BoxCollider& b = box(name, at, {2, 1, 2}, yaw);
        auto& z = b.sceneObject().addComponent<DebrisZone>();
        z.doColliderDetection = detect;
        z.doUpdateDebrisZone = follow;
        z.zoneMaterialDefault = clear;
        z.zoneMaterialViolation = violated;
        return z;
    }
    // The CollidableObject is what makes a body count. One made with body() alone passes through a
    // zone unnoticed.
    SceneObject& tracked(const std::string& name, const glm::vec3& at) {
        SceneObject& o = body(name, at);
        o.addComponent<CollidableObject>();
        return o;
    }
    // Needs a zone that has been built, since it reads the renderer of the child and not of the
    // load.
    static std::shared_ptr<Material> materialOf(const DebrisZone& z) {
        return z.zone->getComponent<MeshRenderer>()->sharedMaterial();
    }
};

TEST(DebrisZoneTest, DetectionNeedsTheDebrisZoneLayer) {
    ZoneRig r;
    r.begin();
    r.zone("Load", {0, 4, 0}, true);
    // Uses finish() and not finishAndStep(), which would report the expected fault as a test
    // failure.
    auto faults = r.finish();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "doColliderDetection");
    EXPECT_NE(faults[0].why.find("\"DebrisZone\""), std::string::npos);
}

TEST(DebrisZoneTest, ADetectingZoneIsAKinematicTriggerOnItsLayerFittedToTheFrustumAndTurnsWithItsLoad) {
    ZoneRig r;
    // The layer has to exist before the load ends, because that is when a detecting zone is
    // checked for it.
    const int layer = layers(r.world).define("DebrisZone");
    r.begin();
    DebrisZone& z = r.zone("Load", {0, 4, 0}, true, false, 40);
    r.finishAndStep();
    ASSERT_TRUE(z.zone);
    SceneObject& zone = *z.zone;
    EXPECT_EQ(zone.parent(), &z.sceneObject());
    EXPECT_EQ(zone.layer(), layer);
    EXPECT_EQ(r.materialOf(z), r.clear);
    auto* box = zone.getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    // The box fitted to the mesh: from the ground up to the top face, the ground spread wide.
    EXPECT_NEAR(box->size().y, 4.5f, 1e-4f);
    EXPECT_NEAR(box->size().x, 2 + 2 * 4.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(box->center().y, -4.0f + 4.5f / 2, 1e-4f);
    EXPECT_NE(zone.getComponent<ColliderDetection>(), nullptr);
    EXPECT_TRUE(zone.getComponent<Rigidbody>()->isKinematic);
    // Built while the load stood unturned, the zone turns with it.
    EXPECT_NEAR(z.transform().eulerAngles().y, 40.0f, 1e-3f);
    EXPECT_NEAR(zone.transform().eulerAngles().y, 40.0f, 1e-3f);
    auto world = worldVertices(zone);
    // Corner 0 read back in the load's frame is the load's own top corner, so the mesh turned
    // together with the load and not merely by the same angle.
    const glm::vec3 local0 = z.transform().inverseTransformPoint(world[0]);
    EXPECT_LT(glm::distance(local0, glm::vec3(1, 0.5f, 1)), 1e-4f);
}

TEST(DebrisZoneTest, TrackedBodiesEnteringAndLeavingSwitchTheMaterialAndRaiseTheEvents) {
    ZoneRig r;
    layers(r.world).define("DebrisZone");
    r.begin();
    DebrisZone& z = r.zone("Load", {0, 4, 0}, true);
    // Both bodies start well outside: the fitted box reaches 1 + 3.182 = 4.182 from the centre,
    // and a sphere of radius 0.3 at 10 begins at 9.7.
    SceneObject& trainee = r.tracked("Trainee", {10, 1, 0});
    SceneObject& stranger = r.body("Stranger", {-10, 1, 0});
    std::vector<std::string> events;
    z.DebrisZoneEnter.add([&](Collider* c) { events.push_back("enter " + c->sceneObject().name()); });
    z.DebrisZoneExit.add([&](Collider* c) { events.push_back("exit " + c->sceneObject().name()); });
    r.finishAndStep();
    // The untracked body goes in first and alone, so any event or change of material could only be
    // its doing.
    stranger.transform().setPosition({0, 1, 0});
    r.world.steps(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(r.materialOf(z), r.clear);
    trainee.transform().setPosition({1.5f, 1, 0});
    r.world.steps(2);
    EXPECT_EQ(events, (std::vector<std::string>{"enter Trainee"}));
    EXPECT_EQ(r.materialOf(z), r.violated);
    trainee.transform().setPosition({10, 1, 0});
    r.world.steps(2);
    EXPECT_EQ(events, (std::vector<std::string>{"enter Trainee", "exit Trainee"}));
    EXPECT_EQ(r.materialOf(z), r.clear);
}

TEST(DebrisZoneTest, AZoneOnAMovingLoadIsRebuiltEachStepItMovesAndNeverTwice) {
    ZoneRig r;
    layers(r.world).define("DebrisZone");
    r.begin();
    DebrisZone& z = r.zone("Load", {0, 6, 0}, true, true);
    // Stands under the load from the start, so the first violation comes from the first contact
    // and every rebuild happens around a body already inside.
    SceneObject& trainee = r.tracked("Trainee", {0, 1, 0});
    auto& controller = r.object("Controller").addComponent<DebrisZoneController>();
    r.finishAndStep();
    r.world.steps(2);
    EXPECT_EQ(controller.violationsOccurred, 1);
    Ref<SceneObject> first = z.zone;
    r.world.steps(3);
    EXPECT_EQ(z.zone.get(), first.get()); // a still load keeps its zone
    int rebuilds = 0;
    for (int i = 0; i < 20; ++i) {
        SceneObject* before = z.zone.get();
        // Each step lowers the load by 0.1 and shifts it by 0.02, ending at (0.4, 4, 0). The
        // trainee at x = 0 stays within the zone throughout.
        z.transform().setPosition(
            {0.02f * static_cast<float>(i + 1), 6.0f - 0.1f * static_cast<float>(i + 1), 0});
        r.world.step();
        rebuilds += z.zone.get() != before;
        // A replaced zone may still be among the children, but it must be inactive. Two active
        // triggers would report the same body twice.
        int triggers = 0;
        for (const auto& child : z.sceneObject().children())
            triggers += child->activeSelf() && child->getComponent<ColliderDetection>() != nullptr;
        EXPECT_EQ(triggers, 1) << "step " << i;
        // The ground corners follow the load down.
        EXPECT_NEAR(worldVertices(*z.zone)[4].y, 0.0f, 1e-4f);
    }
    EXPECT_EQ(rebuilds, 20);
    // Inside all along: the re-entries into the rebuilt zone count no new violation.
    EXPECT_EQ(controller.violationsOccurred, 1);
    EXPECT_NEAR(z.zone->transform().position().y, 4.0f, 1e-4f);
    (void)trainee;
}

TEST(DebrisZoneTest, AZoneStandingAtTheOriginIsNotRebuiltByTheStepCheck) {
    for (bool atOrigin : {true, false}) {
        SCOPED_TRACE(atOrigin ? "at the origin" : "elsewhere");
        ZoneRig r;
        r.begin();
        // Detection is off, so no layer is needed and only the following of the load is tested.
        DebrisZone& z = r.zone("Load", atOrigin ? glm::vec3(0) : glm::vec3(5, 0, 0), false, true);
        r.finishAndStep();
        r.world.steps(3);
        SceneObject* built = z.zone.get();
        z.transform().setPosition(z.transform().position() + glm::vec3(1, 0, 0));
        r.world.step();
        // The same move of 1 along x gives two results: from (0, 0, 0) the old zone is kept, from
        // (5, 0, 0) it is replaced. The second move starts away from the origin in both runs, and
        // so rebuilds in both.
        EXPECT_EQ(z.zone.get() == built, atOrigin);
        built = z.zone.get();
        z.transform().setPosition(z.transform().position() + glm::vec3(1, 0, 0));
        r.world.step();
        EXPECT_NE(z.zone.get(), built); // once away from the origin it follows
    }
}

TEST(DebrisZoneTest, ZonesAreSwitchedOffAndOnAgainAndSoundTheirWarningOnce) {
    ZoneRig r;
    r.begin();
    DebrisZone& a = r.zone("A", {0, 4, 0}, false);
    DebrisZone& b = r.zone("B", {8, 4, 0}, false);
    auto& sound = r.object("Siren").addComponent<AudioSource>();
    sound.playOnAwake = false;
    sound.clip = AudioClip::create("siren", 80000, 1, 8000);
    a.zoneViolationAudioSource = &sound;
    auto& controller = r.object("Controller").addComponent<DebrisZoneController>();
    r.finishAndStep();
    EXPECT_EQ(controller.debrisZones.size(), 2u);
    a.PlayZoneViolationAudio();
    // Read just after the start. A restart by the second call would bring the time back to this
    // point, so a later time shows that playback ran on.
    const float t = sound.time();
    r.world.steps(5);
    a.PlayZoneViolationAudio(); // already playing: not restarted
    EXPECT_GT(sound.time(), t);
    // No body has entered a zone here, so the controller stops a sound that was started only by
    // the direct call on the zone.
    controller.StopLastZoneAudio();
    EXPECT_FALSE(sound.isPlaying());
    controller.SetAllDebrisZonesEnabled(false);
    // The reference is empty at once, while the child is counted only after a step, when its
    // removal has been carried out. Switching on again rebuilds without waiting for a step.
    EXPECT_FALSE(a.zone);
    EXPECT_FALSE(b.enabled());
    r.world.step();
    EXPECT_EQ(a.sceneObject().childCount(), 0);
    controller.SetAllDebrisZonesEnabled(true);
    EXPECT_TRUE(a.zone);
    EXPECT_TRUE(b.zone);
    EXPECT_TRUE(a.enabled());
    a.GenerateDebrisZone(); // a second build replaces the first
    r.world.step();
    EXPECT_EQ(a.sceneObject().childCount(), 1);
    b.TurnOffDebrisZone();
    r.world.step();
    EXPECT_EQ(b.sceneObject().childCount(), 0);
}

// ---- counting violations --------------------------------------------------------------------

struct CountCase {
    const char* name;
    // The test runs one world step after each letter, so entries with no 'w' between them fall
    // inside the grace period.
    const char* steps; // 'A'/'B': enter that zone; 'a'/'b': leave it; 'w': wait past the grace period
    int violations;
    int tooMany;
    int aEvents, bEvents; // DebrisZoneEnter raised by each zone
    // When set, an entry that exceeds the allowance still raises the zone's own DebrisZoneEnter.
    // Otherwise that entry raises only the controller's events.
    bool finalTrigger = false;
};

TEST(DebrisCounting, ViolationsCountWithAGracePeriodAndTheAllowance) {
    // An entry counts when the grace period is over and the body is not still held to be in the
    // same zone. In "ABwA" the first A counts, B falls inside the grace and only raises its event,
    // and the last A counts as the second violation. That exceeds the default allowance, so
    // tooMany is 1 and aEvents stays at 1.
    const CountCase cases[] = {
        {"first entry", "A", 1, 0, 1, 0},
        {"re-entry without leaving (a rebuild)", "AA", 1, 0, 2, 0},
        {"re-entry without leaving after the grace", "AwA", 1, 0, 2, 0},
        {"leaving and re-entering inside the grace", "AaA", 1, 0, 2, 0},
        {"leaving and re-entering after the grace", "AawA", 2, 1, 1, 0},
        {"the other zone inside the grace", "AB", 1, 0, 1, 1},
        {"the other zone after the grace", "AwB", 2, 1, 1, 0},
        {"the other zone after the grace, final trigger kept", "AwB", 2, 1, 1, 1, true},
        {"the other zone inside the grace then back after it", "ABwA", 2, 1, 1, 1},
        {"three counted entries", "AwBwA", 3, 2, 1, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneRig r;
        r.begin();
        DebrisZone& a = r.zone("A", {0, 4, 0}, false);
        DebrisZone& b = r.zone("B", {8, 4, 0}, false);
        // Kept far from both zones, which do not detect anyway, so that only the calls made in the
        // loop below can count.
        SceneObject& trainee = r.tracked("Trainee", {0, 1, -20});
        auto& controller = r.object("Controller").addComponent<DebrisZoneController>();
        controller.doFinalDebrisZoneTrigger = c.finalTrigger;
        int violations = 0, tooMany = 0, aEvents = 0, bEvents = 0;
        controller.OnViolation.add([&] { ++violations; });
        controller.OnTooManyViolations.add([&] { ++tooMany; });
        a.DebrisZoneEnter.add([&](Collider*) { ++aEvents; });
        b.DebrisZoneEnter.add([&](Collider*) { ++bEvents; });
        r.finishAndStep();
        Collider* body = trainee.getComponent<Collider>();
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
            case 'A':
                a.TriggerEnter(body);
                break;
            case 'B':
                b.TriggerEnter(body);
                break;
            case 'a':
                a.TriggerExit(body);
                break;
            case 'b':
                b.TriggerExit(body);
                break;
            case 'w':
                // Just long enough for the grace period to have run out before the next letter.
                r.world.stepSeconds(5.1);
                break;
            }
            r.world.step();
        }
        // The controller's own count and the number of OnViolation events must agree, so each
        // counted entry raises exactly one event.
        EXPECT_EQ(controller.violationsOccurred, c.violations);
        EXPECT_EQ(violations, c.violations);
        EXPECT_EQ(tooMany, c.tooMany);
        EXPECT_EQ(aEvents, c.aEvents);
        EXPECT_EQ(bEvents, c.bEvents);
    }
}

TEST(DebrisCounting, LeavingForgetsTheZoneAndTheOperationsResetTheCounts) {
    ZoneRig r;
    r.begin();
    DebrisZone& a = r.zone("A", {0, 4, 0}, false);
    SceneObject& trainee = r.tracked("Trainee", {0, 1, -20});
    SceneObject& untracked = r.body("Stranger", {0, 1, -20});
    auto& controller = r.object("Controller").addComponent<DebrisZoneController>();
    r.finishAndStep();
    // The filter sits in the zone's trigger method itself, so even a direct call with an untracked
    // body reaches no count.
    a.TriggerEnter(untracked.getComponent<Collider>());
    EXPECT_EQ(controller.violationsOccurred, 0);
    a.TriggerEnter(trainee.getComponent<Collider>());
    EXPECT_EQ(controller.zoneFromLastFrame.get(), &a);
    EXPECT_TRUE(controller.isBetweenViolations);
    a.TriggerExit(trainee.getComponent<Collider>());
    EXPECT_TRUE(r.logged("Exiting zone: A"));
    EXPECT_FALSE(controller.zoneFromLastFrame);
    // Ends the grace period left by the entry above. Without it the next entry would come too soon
    // to count, as in the "AaA" case.
    controller.ResetElapsedTime();
    controller.ResetViolationCount(0);
    // With an allowance of zero and the count back at zero, the very next violation is already one
    // too many.
    controller.SetViolationsAllowed(0);
    int tooMany = 0;
    controller.OnTooManyViolations.add([&] { ++tooMany; });
    a.TriggerEnter(trainee.getComponent<Collider>());
    EXPECT_EQ(tooMany, 1);
    controller.RemoveLastDebrisZone();
    EXPECT_FALSE(controller.zoneFromLastFrame);
}

} // namespace
