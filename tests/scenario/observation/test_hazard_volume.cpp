/*
 * Tests how a gaze dwell, a laser or a click on a region becomes an identified hazard. A
 * HazardVolume listens to its pointer markers and to the selection ring, and reports each
 * interaction to the HazardIdentification that owns its records. The owner accepts one hazard at a
 * time, shows its image and the remaining count, and clears the display after three seconds.
 * Reports are counted from the log, so a report can be told apart from its acceptance.
 */
#include "content/hazard/HazardIdentification.h"

#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/pointers/LaserPointerInteraction.h"

#include <gtest/gtest.h>

#include <utility>

using namespace engine;

namespace {

struct HazardRig {
    World world;
    LogCapture log{world.log()};
    Scene* scene = nullptr;
    SelectionRadial* ring = nullptr;
    HazardIdentification* game = nullptr;
    Text* remaining = nullptr;
    std::vector<std::string> shown;
    int allFound = 0;

    HazardRig() {
        vrs::registerAllTypes();
        scene = &world.createScene("Video");
        world.setActiveScene(*scene);
        SceneObject& ringObject = scene->createObject("Ring", nullptr, true);
        // The ring must exist before the first volume(), because a HazardVolume looks for it as
        // soon as it is created.
        ring = &ringObject.addComponent<SelectionRadial>();
        ring->m_Selection = &scene->createObject("Fill", &ringObject, true).addComponent<Image>();
        SceneObject& cam = scene->createObject("Camera");
        cam.transform().setPosition({0.0f, 1.6f, 0.0f});
        remaining = &scene->createObject("Remaining", nullptr, true).addComponent<Text>();
        game = &scene->createObject("Game").addComponent<HazardIdentification>();
        game->m_MainCamera = &cam;
        game->m_HazardsRemainingText = remaining;
        // A material and a blank texture of the rig's own let tests compare texture pointers to
        // see what is on show.
        game->m_SelectionScreenMat = std::make_shared<Material>();
        game->m_BlankImage = std::make_shared<Texture2D>();
        game->m_OnAllHazardsIdentified.add([this] { ++allFound; });
    }

    // Adds the region component last, when collider, image and button are already on the object.
    // It does not add the pointer markers; the region does that itself.
    HazardVolume& volume(const std::string& name) {
        SceneObject& o = scene->createObject(name, nullptr, true);
        o.setTag("Panel");
        o.addComponent<BoxCollider>();
        o.addComponent<Image>();
        o.addComponent<Button>();
        return o.addComponent<HazardVolume>();
    }
    void hazard(const std::string& name, HazardVolume* v) {
        Hazard h;
        h.m_Name = name;
        h.m_Image = std::make_shared<Texture2D>();
        h.m_TriggerVolume = v;
        // The list holds a copy, so tests must read the state from game->m_Hazards. Add the
        // records before begin(), which checks their link to the game.
        game->m_Hazards.push_back(h);
    }
    // Two hazards, each with its own region, with the game started.
    std::pair<HazardVolume&, HazardVolume&> twoHazards() {
        HazardVolume& a = volume("Ladder");
        HazardVolume& b = volume("Cable");
        hazard("Loose ladder", &a);
        hazard("Cable", &b);
        begin();
        return {a, b};
    }
    // The step lets the game link each record to itself. ASSERT_EQ needs a function that returns
    // void, and a failure leaves only this function, not the calling test.
    void begin() {
        world.step();
        for (auto& h : game->m_Hazards)
            ASSERT_EQ(h.m_ParentIdentification.get(), game);
    }
    // Counts what the regions reported, including reports that the owner ignored.
    int interactions() const {
        auto m = log.messages();
        return static_cast<int>(std::count(m.begin(), m.end(), "On Interacted!"));
    }
};

TEST(HazardVolume, CreationFindsTheRingAndAddsBothPointerMarkers) {
    HazardRig rig;
    HazardVolume& v = rig.volume("Ladder");
    // Checked without a world step: the ring is found while the component is being added.
    EXPECT_EQ(v.sRadial.get(), rig.ring);
    EXPECT_NE(v.interactiveItem.get(), nullptr);
    EXPECT_NE(v.getComponent<Veyrig::LaserPointerInteraction>(), nullptr);
    EXPECT_EQ(rig.log.messages().front(), "Ladder is Ring");
}

TEST(HazardVolume, ADwellReportsOnceAndAnOutBeforeItReportsNothing) {
    HazardRig rig;
    HazardVolume& v = rig.volume("Ladder");
    rig.hazard("Loose ladder", &v);
    rig.begin();

    v.interactiveItem->Over();
    v.interactiveItem->Out();
    // Out has withdrawn the region from the ring, so a completed selection no longer reaches it.
    rig.ring->OnSelectionComplete.invoke();
    EXPECT_EQ(rig.interactions(), 0);

    v.interactiveItem->Over();
    rig.ring->OnSelectionComplete.invoke();
    // The phone viewer's dwell-to-submit click for the same dwell is absorbed.
    v.interactiveItem->Click();
    EXPECT_EQ(rig.interactions(), 1);
    EXPECT_TRUE(rig.game->m_Hazards[0].m_IsIdentified);
    EXPECT_FALSE(v.sceneObject().activeSelf()) << "a found hazard's region is hidden";
    // The text reads remaining/total: one hazard, found, gives 0/1.
    EXPECT_EQ(rig.remaining->text, "Hazards Remaining: 0/1");
    EXPECT_EQ(rig.game->m_SelectionScreenMat->mainTexture(), rig.game->m_Hazards[0].m_Image);
}

TEST(HazardVolume, AClickOnTheRegionReportsOnce) {
    HazardRig rig;
    HazardVolume& v = rig.volume("Ladder");
    rig.hazard("Loose ladder", &v);
    rig.begin();
    // Neither Over nor the ring is needed: a click alone makes the report.
    v.interactiveItem->Click();
    EXPECT_EQ(rig.interactions(), 1);
}

TEST(HazardVolume, GazeAndLaserOverTogetherReportTwiceAndTheOwnerShowsOnce) {
    HazardRig rig;
    auto [a, b] = rig.twoHazards();
    a.interactiveItem->Over();
    // Each marker's Over signs up with the ring separately, so one completion gives two reports.
    // The owner takes the first, and the count drops only from 2 to 1.
    a.getComponent<Veyrig::LaserPointerInteraction>()->Over();
    rig.ring->OnSelectionComplete.invoke();
    EXPECT_EQ(rig.interactions(), 2);
    EXPECT_EQ(rig.game->GetRemainingHazardCount(), 1);
    EXPECT_EQ(rig.remaining->text, "Hazards Remaining: 1/2");
}

TEST(HazardVolume, TwoRecordsOnOneRegionAreReportedInOrderAndTheSecondIgnoredWhileShown) {
    HazardRig rig;
    HazardVolume& v = rig.volume("Scaffold");
    rig.hazard("First", &v);
    rig.hazard("Second", &v);
    rig.begin();
    // One click reports both records in list order. Accepting the first sets m_IsHazardActive, and
    // this makes the owner pass over the second.
    v.interactiveItem->Click();
    EXPECT_EQ(rig.interactions(), 2);
    EXPECT_TRUE(rig.game->m_Hazards[0].m_IsIdentified);
    EXPECT_FALSE(rig.game->m_Hazards[1].m_IsIdentified);
    EXPECT_TRUE(rig.game->m_IsHazardActive);
}

TEST(HazardIdentification, TheDisplayClearsAfterThreeSecondsAndTheLastRaisesAllFound) {
    HazardRig rig;
    auto [a, b] = rig.twoHazards();
    a.interactiveItem->Click();
    b.interactiveItem->Click();
    EXPECT_FALSE(rig.game->m_Hazards[1].m_IsIdentified) << "ignored while the first is on show";
    // 3 s at 0.02 s are 150 steps; one more makes sure that the limit has been passed.
    for (int i = 0; i < 151; ++i)
        rig.world.step();
    EXPECT_FALSE(rig.game->m_IsHazardActive);
    EXPECT_EQ(rig.game->m_SelectionScreenMat->mainTexture(), rig.game->m_BlankImage);
    EXPECT_EQ(rig.allFound, 0);
    // The ignored click used nothing up: the region of b is still there and can be clicked again
    // once the display is clear.
    b.interactiveItem->Click();
    for (int i = 0; i < 151; ++i)
        rig.world.step();
    // Checked after the last display has run out, and the count of 1 shows that the event was
    // raised just once.
    EXPECT_EQ(rig.allFound, 1);
    EXPECT_EQ(rig.game->GetRemainingHazardCount(), 0);
}

} // namespace
