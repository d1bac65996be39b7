/*
 * Builds a Cardboard scene in which the gaze does the dwelling while a separate laser is the
 * relay's pointer, and counts clicks on two buttons. The gaze rests on the first button until the
 * radial completes, and the click must land there wherever the laser is aimed.
 */
#include "interaction/gaze/GazeFixture.h"

#include "app/RegisterTypes.h"
#include "engine/ui/Selectable.h"
#include "interaction/pointers/LaserPointer.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::GazeRig;

namespace {

// A phone-viewer rig whose pointer is a laser: the dwell on a button presses it once, wherever
// the laser rests.
TEST(PhoneViewerLaser, ADwellGivesOneClickWhereverTheLaserPoints) {
    struct Case {
        const char* name;
        glm::vec3 laserAim;
        int clicksA, clicksB;
    };
    // Only the laser's aim changes between cases. The expected clicks stay 1 and 0, since the
    // dwelt button A is at x = 0 and B at x = 3.
    for (const Case& c : {Case{"on the dwelt button", {0, 0, 5}, 1, 0},
                          Case{"on another button", {3, 0, 5}, 1, 0}, Case{"on nothing", {0, 0, -5}, 1, 0}}) {
        vrs::registerAllTypes();
        GazeRig r;
        r.world.setPlatform("Cardboard");
        auto& setupObject = r.scene->createObject("Setup");
        auto& setup = setupObject.addComponent<MultiplatformSetup>();
        setup.m_DesiredPlatform = std::make_shared<MultiplatformObject>();
        setup.m_DesiredPlatform->m_Platform = PlatformSettings::Platform::Cardboard;
        setup.m_CardboardPlatform.m_SelectionRadial = r.radial;
        auto& relay = setupObject.addComponent<MultiplatformInputObjectManager>();
        relay.m_MuliplatformSetup = &setup;
        r.caster->m_MultiplatformSetup = &setup;
        auto& laserObject = r.scene->createObject("Laser");
        laserObject.transform().lookAt(c.laserAim);
        auto& laser = laserObject.addComponent<Veyrig::LaserPointer>();
        relay.m_CardboardPointer = &laser;
        int clicks[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            auto& o = r.target(i ? "B" : "A", i ? 3.0f : 0.0f, 5);
            o.addComponent<Button>().onClick.add([&clicks, i] { ++clicks[i]; });
            o.addComponent<ButtonBehavior>();
        }
        r.finish();
        r.lookAt({0, 0, 5});
        // Long enough for the dwell to complete, with the gaze kept on A so that a repeated click
        // would show up in the count.
        r.world.steps(200);
        SCOPED_TRACE(c.name);
        // Exactly one completion, so the single click below is matched to a single dwell.
        EXPECT_EQ(r.count("complete"), 1);
        EXPECT_EQ(clicks[0], c.clicksA);
        EXPECT_EQ(clicks[1], c.clicksB);
    }
}

} // namespace
