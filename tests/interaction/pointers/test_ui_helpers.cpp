/*
 * Exercises the small pointer and UI components one at a time in scenes built in code. Fixture
 * opens loading in its constructor; a test adds objects and components, sets their fields, calls
 * finish(), and then steps the world or calls the component directly. RelayScene extends this with
 * counters for trigger events, shared by the tests of the two collider relays. Many tests loop
 * over a local table of cases and build a new fixture per row, so no state carries over between
 * rows.
 */
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/pointers/AlphaRaycastFilter.h"
#include "interaction/pointers/CanvasCollider.h"
#include "interaction/pointers/CollidableObject.h"
#include "interaction/pointers/ColliderDetection.h"
#include "interaction/pointers/FPSRaycaster.h"
#include "interaction/pointers/HandAdjust.h"
#include "interaction/pointers/VRStandaloneInput.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using Platform = PlatformSettings::Platform;

namespace {

// Owns a world with one scene. Types are registered and loading is begun before an object can be
// added, and finish() must follow once the fields are set. The member order matters: scene is
// created from world, so world has to be declared first.
struct Fixture {
    World world;
    Scene& scene = world.createScene("Helpers");
    Fixture() {
        vrs::registerAllTypes();
        world.beginLoad();
    }
    SceneObject& object(const std::string& name, const glm::vec3& at = glm::vec3(0)) {
        auto& o = scene.createObject(name);
        o.transform().setPosition(at);
        return o;
    }
    void finish() { world.endLoad(scene.rootObjects()); }
};

TEST(FPSRaycasterTest, OnePressClicksTheItemAheadOnceHoweverLongItIsHeld) {
    Fixture f;
    auto& cam = f.object("Camera").addComponent<Camera>();
    auto& caster = f.object("Caster").addComponent<FPSRaycaster>();
    caster.m_FPCamera = &cam;
    auto& target = f.object("Target", {0, 0, 10});
    target.addComponent<BoxCollider>();
    auto& item = target.addComponent<VRInteractiveItem>();
    int clicks = 0;
    item.OnClick.add([&] { ++clicks; });
    f.finish();
    ScriptedInput in(f.world);
    // The button is held for 20 frames and then released for 2. The click count has to equal the
    // number of presses so far, which rules out both repeated clicks during a hold and a second
    // press that is ignored.
    for (int press = 1; press <= 2; ++press) {
        in.setMouseButton(0, true);
        f.world.steps(20);
        in.setMouseButton(0, false);
        f.world.steps(2);
        EXPECT_EQ(clicks, press);
    }
}

TEST(FPSRaycasterTest, OnlyTheHitObjectsOwnItemWithinFiftyMetresOutsideTheExcludedLayers) {
    struct Case {
        const char* name;
        float distance;
        int layer;
        bool itemOnParent;
        int clicks;
    };
    for (const Case& c :
         {Case{"near", 10, 0, false, 1}, Case{"beyond 50 m", 51, 0, false, 0},
          Case{"excluded layer", 10, 9, false, 0}, Case{"item on the parent", 10, 0, true, 0}}) {
        Fixture f;
        auto& cam = f.object("Camera").addComponent<Camera>();
        auto& caster = f.object("Caster").addComponent<FPSRaycaster>();
        caster.m_FPCamera = &cam;
        // The field is a bit mask, not a layer number: bit 9 excludes layer 9, the layer used by
        // the third case.
        caster.m_ExclusionLayers = 1 << 9;
        auto& parent = f.object("Parent");
        auto& target = f.object("Target", {0, 0, c.distance});
        target.setParent(&parent);
        target.setLayer(c.layer);
        target.addComponent<BoxCollider>();
        // In the last case the collider stays on the child and the item sits on its parent. The
        // ray hits the child, and no click is expected because the parent is not searched for an
        // item.
        auto& item = (c.itemOnParent ? parent : target).addComponent<VRInteractiveItem>();
        int clicks = 0;
        item.OnClick.add([&] { ++clicks; });
        f.finish();
        ScriptedInput(f.world).setMouseButton(0, true);
        f.world.steps(3);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST(CanvasColliderTest, PanelsTooLowAreLiftedToThePaddingAboveTheGround) {
    struct Case {
        float height, after;
        int groundLayer;
    };
    // The ground box is 1 high and centred at -0.5, so its top is at y = 0. A panel at 3 rises to
    // 5, one at 6 is already high enough and stays. With the ground on layer 0 instead of 8 it is
    // not found, so the panel stays at 3.
    for (const Case& c : {Case{3, 5, 8}, Case{6, 6, 8}, Case{3, 3, 0}}) {
        Fixture f;
        auto& ground = f.object("Ground", {0, -0.5f, 0});
        ground.setLayer(c.groundLayer);
        ground.addComponent<BoxCollider>().setSize({20, 1, 20});
        auto& panel = f.object("Panel", {1, c.height, 2});
        auto& cc = panel.addComponent<CanvasCollider>();
        f.finish();
        f.world.step();
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(panel.transform().position().y, c.after, 1e-4f);
        EXPECT_NEAR(panel.transform().position().x, 1, 1e-5f);
        EXPECT_NEAR(panel.transform().position().z, 2, 1e-5f);
        // The hit lies straight below the panel on the ground's top face. When no ground is found,
        // m_HitPosition keeps its zero value.
        const glm::vec3 expectedHit = c.groundLayer == 8 ? glm::vec3(1, 0, 2) : glm::vec3(0);
        EXPECT_LT(glm::length(cc.m_HitPosition - expectedHit), 1e-4f);
    }
}

TEST(HandAdjustTest, CopiesRotationOrMirrorsPositionExceptInTheBrowserBuild) {
    struct Case {
        Platform platform;
        bool isHead;
        bool copies;
    };
    for (const Case& c : {Case{Platform::Oculus_Quest, true, true}, Case{Platform::Oculus_Quest, false, true},
                          Case{Platform::Cardboard, false, true}, Case{Platform::WebGL, true, false},
                          Case{Platform::WebGL, false, false}}) {
        Fixture f;
        f.world.setPlatform(platformIdString(c.platform));
        auto& setupObject = f.object("Setup");
        setupObject.setActive(false); // only its platform asset is read
        auto& setup = setupObject.addComponent<MultiplatformSetup>();
        setup.m_DesiredPlatform = std::make_shared<MultiplatformObject>();
        setup.m_DesiredPlatform->m_Platform = c.platform;
        auto& ref = f.object("Reference");
        ref.transform().setLocalPosition({0.1f, 0.2f, 0.3f});
        ref.transform().setEulerAngles({0, 40, 0});
        auto& hand = f.object("Hand");
        auto& adjust = hand.addComponent<HandAdjust>();
        adjust.multiplatformSetup = &setup;
        adjust.headReferencePoint = &ref;
        adjust.isHead = c.isHead;
        f.finish();
        f.world.step();
        SCOPED_TRACE(platformIdString(c.platform) + (c.isHead ? " head" : " hand"));
        // A quaternion and its negation describe the same rotation, so the absolute value of the
        // dot product is compared: near 1 means equal orientation whichever sign was stored.
        const bool rotated =
            std::abs(glm::dot(hand.transform().rotation(), ref.transform().rotation())) > 0.9999f;
        // Mirroring negates all three local coordinates, so (0.1, 0.2, 0.3) becomes (-0.1, -0.2,
        // -0.3).
        const bool mirrored =
            glm::length(hand.transform().localPosition() - glm::vec3(-0.1f, -0.2f, -0.3f)) < 1e-5f;
        // The two results exclude each other: a head takes only the rotation, a hand only the
        // mirrored position, and under WebGL neither changes.
        EXPECT_EQ(rotated, c.copies && c.isHead);
        EXPECT_EQ(mirrored, c.copies && !c.isHead);
    }
}

// Adds event counters to the fixture. raised holds the collider passed by the latest enter event,
// so a test can tell whether a relay reports its own collider or the visitor's.
struct RelayScene : Fixture {
    int enters = 0, exits = 0;
    Collider* raised = nullptr;
    // A kinematic body overlapping the relay's trigger from the start.
    SceneObject& body(const std::string& name, int layer, const glm::vec3& at = glm::vec3(0)) {
        auto& b = object(name, at);
        b.setLayer(layer);
        b.addComponent<SphereCollider>();
        b.addComponent<Rigidbody>().isKinematic = true;
        return b;
    }
    void listen(ColliderEvent& enter, ColliderEvent& exit) {
        // The handlers capture this, so the events have to belong to components in this same scene
        // and must not be raised after it is gone.
        enter.add([this](Collider* c) {
            ++enters;
            raised = c;
        });
        exit.add([this](Collider*) { ++exits; });
    }
};

TEST(CollidableObjectTest, IgnoreLayerValueIsTheMasksLayerNumber) {
    struct Case {
        int mask, layer;
    };
    CollidableObject c;
    // The highest set bit gives the layer: 256 + 128 has bits 8 and 7 set and yields 8. An empty
    // mask yields -1, and so does the mask with only the sign bit set, which is negative as an
    // int.
    for (const Case& k : {Case{0, -1}, Case{1, 0}, Case{256, 8}, Case{256 + 128, 8}, Case{1 << 30, 30},
                          Case{static_cast<int>(0x80000000u), -1}}) {
        c.ignoreLayer = k.mask;
        EXPECT_EQ(c.ignoreLayerValue(), k.layer) << k.mask;
    }
}

TEST(CollidableObjectTest, BodiesOnTheIgnoredLayerRaiseNothingOthersRaiseTheRelaysOwnCollider) {
    struct Case {
        int mask, bodyLayer, enters;
    };
    for (const Case& c : {Case{1 << 9, 9, 0}, Case{1 << 9, 0, 1}, Case{1 << 9, 10, 1}, Case{0, 0, 1}}) {
        RelayScene s;
        auto& zone = s.object("Zone");
        auto& box = zone.addComponent<BoxCollider>();
        box.setSize(glm::vec3(2));
        box.setTrigger(true);
        auto& relay = zone.addComponent<CollidableObject>();
        relay.ignoreLayer = c.mask;
        s.listen(relay.TriggerEnter, relay.TriggerExit);
        // The body starts inside the 2-unit trigger box, so the enter event has to come from the
        // initial overlap without any movement.
        auto& b = s.body("Body", c.bodyLayer);
        s.finish();
        s.world.steps(2);
        SCOPED_TRACE(c.bodyLayer);
        EXPECT_EQ(s.enters, c.enters);
        if (c.enters) {
            // This relay passes on the collider of the zone it sits on, not that of the body that
            // came in.
            EXPECT_EQ(s.raised, &box);
        }
        b.transform().setPosition({0, 0, 10});
        s.world.steps(2);
        // Moving the body out raises one exit for a body that was reported and none for an ignored
        // one, so exits have to match enters.
        EXPECT_EQ(s.exits, c.enters);
    }
}

TEST(ColliderDetectionTest, OnlyBodiesCarryingTheRelayAreReportedWithTheirOwnCollider) {
    RelayScene s;
    auto& zone = s.object("Zone");
    auto& box = zone.addComponent<BoxCollider>();
    box.setSize(glm::vec3(2));
    auto& detection = zone.addComponent<ColliderDetection>();
    s.listen(detection.TriggerEnter, detection.TriggerExit);
    int destroyed = 0;
    detection.AtDestroy.add([&] { ++destroyed; });
    auto& plain = s.object("Plain", {5, 0, 0});
    plain.addComponent<SphereCollider>();
    auto& relayed = s.object("Relayed", {-5, 0, 0});
    auto& relayedCollider = relayed.addComponent<SphereCollider>();
    relayed.addComponent<CollidableObject>();
    s.finish();
    // The test neither made the box a trigger nor added a Rigidbody. Both come from the detection
    // component during loading, which also makes the body kinematic and free of gravity.
    EXPECT_TRUE(box.isTrigger());
    auto* rb = zone.getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    s.world.step();
    plain.transform().setPosition({0, 0, 0});
    s.world.steps(2);
    // The plain sphere is now inside the zone but carries no CollidableObject, so it is not
    // counted.
    EXPECT_EQ(s.enters, 0);
    relayed.transform().setPosition({0, 0, 0});
    s.world.steps(2);
    EXPECT_EQ(s.enters, 1);
    // Unlike CollidableObject, this component hands over the collider of the visitor.
    EXPECT_EQ(s.raised, &relayedCollider);
    relayed.transform().setPosition({-5, 0, 0});
    plain.transform().setPosition({5, 0, 0});
    s.world.steps(2);
    // Both spheres left in the same step, yet only the one with the relay counts as an exit.
    EXPECT_EQ(s.exits, 1);
    s.world.destroy(zone);
    s.world.step();
    EXPECT_EQ(destroyed, 1);
}

TEST(AlphaRaycastFilterTest, TransparentCornersLetTheUiRayThroughToWhatLiesBehind) {
    Fixture f;
    auto& canvasObject = f.scene.createObject("Canvas", nullptr, true);
    canvasObject.addComponent<Canvas>();
    auto& back = f.scene.createObject("Back", &canvasObject, true);
    back.rectTransform()->sizeDelta = {400, 400};
    back.addComponent<Image>();
    auto& round = f.scene.createObject("Round", &canvasObject, true);
    round.rectTransform()->sizeDelta = {100, 100};
    auto& image = round.addComponent<Image>();
    // Four texels cover the 100 x 100 image, about 50 x 50 pixels each. Both upper texels stay
    // opaque, so hits in the upper half still reach the round image.
    auto tex = std::make_shared<Texture2D>(2, 2, Color(1, 1, 1, 1));
    tex->setPixel(0, 0, {1, 1, 1, 0});           // the transparent lower-left corner
    tex->setPixel(1, 0, {1, 1, 1, 51 / 255.0f}); // exactly the threshold: not enough
    image.sprite = Sprite::create(tex);
    auto& filter = round.addComponent<AlphaRaycastFilter>();
    // Both sides use the same expression, 51 / 255 or 0.2, so the lower-right texel meets the
    // threshold exactly and shows that alpha has to be greater than it.
    filter.minAlpha = 51 / 255.0f;
    f.finish();
    // The test runs no frames, so the layout is computed by hand before the rays need the
    // rectangles.
    Canvas::updateAllLayouts(f.world);
    struct Case {
        glm::vec2 point;
        const char* top;
    };
    // The round image covers pixels 590..690 x 310..410 of the 1280 x 720 screen.
    for (const Case& c : {Case{{600, 320}, "Back"}, Case{{680, 320}, "Back"}, Case{{640, 360}, "Round"},
                          Case{{689.9f, 409.9f}, "Round"}}) {
        std::vector<RaycastResult> hits;
        EventSystem::raycastAll(f.world, c.point, hits);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject->name(), c.top) << c.point.x << "," << c.point.y;
    }
    // The test did not assign this field; the filter found the Image on its own object.
    EXPECT_EQ(filter.image.get(), &image);
}

TEST(VRStandaloneInputTest, OneCallSubmitsTheSelectedElementOnce) {
    Fixture f;
    auto& esObject = f.object("EventSystem");
    auto& es = esObject.addComponent<EventSystem>();
    auto& module = esObject.addComponent<VRStandaloneInput>();
    auto& canvas = f.scene.createObject("Canvas", nullptr, true);
    canvas.addComponent<Canvas>();
    auto& b = f.scene.createObject("Button", &canvas, true);
    b.addComponent<Image>();
    auto& button = b.addComponent<Button>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });
    f.finish();
    f.world.step();
    LogCapture log(f.world.log());
    module.SendSubmitEvent(); // nothing selected: nothing submitted
    EXPECT_EQ(clicks, 0);
    es.setSelectedGameObject(&b);
    module.SendSubmitEvent();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.count("Button"), 1u);
    // The submit key of the frame is the module's own to send, once.
    ScriptedInput(f.world).pressKey(KeyCode::Return);
    f.world.step();
    module.SendSubmitEvent();
    // One click came from the earlier call with a selection, one from the Return key during the
    // step, and one from this last direct call.
    EXPECT_EQ(clicks, 3);
}

} // namespace
