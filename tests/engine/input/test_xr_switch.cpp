// Whether XR is enabled: the loader's asynchronous start, the device-name switch and the state each
// platform id starts in.
#include "engine/core/World.h"
#include "engine/input/XRDevices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

// Builds a world that reports the given platform id. The caller owns it, so a loop can create and
// drop one for each case.
std::unique_ptr<World> worldOn(const std::string& platform) {
    WorldOptions o;
    o.platform = platform;
    return std::make_unique<World>(std::move(o));
}

} // namespace

TEST(XRLoader, AsynchronousStartCompletesInTheNextInputPass) {
    World world;
    XRDevices& xr = xrDevices(world);
    XRLoader& loader = xr.loader();
    // Only begins the start: until the next step the loader is neither initialised nor named as
    // active.
    loader.startInitialization();
    EXPECT_TRUE(loader.initializing());
    EXPECT_FALSE(loader.isInitialized());
    EXPECT_EQ(loader.activeLoader(), "");
    world.step();
    EXPECT_FALSE(loader.initializing());
    EXPECT_TRUE(loader.isInitialized());
    EXPECT_EQ(loader.activeLoader(), "Scripted XR Loader");
    EXPECT_FALSE(xr.enabled()); // initialised is not running yet
    loader.startSubsystems();
    EXPECT_TRUE(xr.enabled());
    // Stopping and deinitialising take effect at once, unlike the asynchronous start, so no step
    // is needed before the checks.
    loader.stopSubsystems();
    loader.deinitializeLoader();
    EXPECT_FALSE(xr.enabled());
    EXPECT_EQ(loader.activeLoader(), "");
}

TEST(XRLoader, AFailedStartLeavesNoActiveLoaderAndSubsystemsStayOff) {
    World world;
    XRLoader& loader = xrDevices(world).loader();
    // The outcome is set before the start, and the failure is looked at after the step that
    // completes it. initializing() must be false again, or code waiting on it would never go on.
    loader.setInitializeOutcome(false);
    loader.startInitialization();
    world.step();
    EXPECT_FALSE(loader.initializing());
    EXPECT_FALSE(loader.isInitialized());
    EXPECT_EQ(loader.activeLoader(), "");
    // Without an initialised loader this call changes nothing, so XR stays off.
    loader.startSubsystems();
    EXPECT_FALSE(xrDevices(world).enabled());
}

TEST(XRDeviceSettings, ADeviceLoadsInTheNextFrameAndXRNeedsOneLoaded) {
    World world;
    XRDevices& xr = xrDevices(world);
    XRDeviceSettings& s = xr.settings();
    // Enabling has no effect while no device is loaded.
    s.setEnabled(true);
    EXPECT_FALSE(xr.enabled()) << "no device is loaded";
    // Only a request: the loaded name stays empty until the step.
    s.loadDeviceByName("cardboard");
    EXPECT_EQ(s.loadedDeviceName(), "");
    world.step();
    EXPECT_EQ(s.loadedDeviceName(), "cardboard");
    // Asked for again now that a device is loaded, as the test does not count on the earlier call
    // being remembered.
    s.setEnabled(true);
    EXPECT_TRUE(xr.enabled());
    // "none" unloads, and XR goes off with the device.
    s.loadDeviceByName("none");
    world.step();
    EXPECT_EQ(s.loadedDeviceName(), "");
    EXPECT_FALSE(xr.enabled());
}

TEST(XRDeviceSettings, ANameTheMachineCannotLoadLeavesNoDevice) {
    World world;
    XRDeviceSettings& s = xrDevices(world).settings();
    // Limits what can be loaded to this one name, so "daydream" below is refused.
    s.supportedDevices = {"cardboard"};
    s.loadDeviceByName("cardboard");
    world.step();
    // XR is on with a working device before the bad name is asked for. The failed load must
    // therefore drop "cardboard" instead of keeping it, and must switch XR off as well.
    s.setEnabled(true);
    s.loadDeviceByName("daydream");
    world.step();
    EXPECT_EQ(s.loadedDeviceName(), "");
    EXPECT_FALSE(s.enabled());
}

TEST(XRStartUp, HeadsetsStartWithXRRunningAndEveryOtherIdWithoutIt) {
    struct Case {
        const char* platform;
        bool enabled;
    };
    for (const Case& c :
         {Case{"Quest", true}, Case{"Rift", true}, Case{"Go", true}, Case{"SteamVR", true},
          Case{"Cardboard", false}, Case{"iOS", false}, Case{"WebGL", false}, Case{"", false}}) {
        // A new world for each id, because the starting state comes from the platform it is built
        // with.
        auto w = worldOn(c.platform);
        World& world = *w;
        // Asked before the devices exist, then of the devices themselves.
        EXPECT_EQ(xrEnabled(world), c.enabled) << c.platform;
        EXPECT_EQ(xrDevices(world).enabled(), c.enabled) << c.platform;
        EXPECT_EQ(xrDevices(world).loader().isInitialized(), c.enabled) << c.platform;
        // Asked again now that the devices exist: the answer must not change because they were
        // created.
        EXPECT_EQ(xrEnabled(world), c.enabled) << c.platform;
    }
}
