#pragma once
// The headset and controllers of one world: poses, buttons and axes read from a backend once per
// frame (edges like keys), the XR loader, display settings and the vendor-runtime queries. Where no
// headset runtime exists the scripted backend stands in, and tests set its outcomes.
#include "engine/core/World.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TrackedPoseDriver;

enum class XRNode { Head, LeftHand, RightHand };
constexpr int kXRNodeCount = 3;

// Bits as the vendor runtimes name them; a device matches a query when it has every bit asked.
enum class XRCharacteristics : unsigned {
    None = 0,
    HeadMounted = 1,
    Camera = 2,
    HeldInHand = 4,
    HandTracking = 8,
    EyeTracking = 16,
    TrackedDevice = 32,
    Controller = 64,
    TrackingReference = 128,
    Left = 256,
    Right = 512,
};
constexpr XRCharacteristics operator|(XRCharacteristics a, XRCharacteristics b) {
    return static_cast<XRCharacteristics>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasAll(XRCharacteristics set, XRCharacteristics wanted) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(wanted)) == static_cast<unsigned>(wanted);
}

enum class XRButton {
    Trigger,
    Grip,
    Primary,
    Secondary,
    Menu,
    Primary2DAxisClick,
    Primary2DAxisTouch,
    PrimaryTouch,
    SecondaryTouch,
    Count
};
constexpr int kXRButtonCount = static_cast<int>(XRButton::Count);

struct XRDeviceState {
    XRNode node = XRNode::Head;
    std::string name;
    std::string manufacturer;
    std::string modelName; // the product name vendor runtimes report
    XRCharacteristics characteristics = XRCharacteristics::None;
    bool connected = false;
    bool isTracked = false;
    glm::vec3 position{0.0f}; // tracking space
    glm::quat rotation{1, 0, 0, 0};
    float trigger = 0.0f;
    float grip = 0.0f;
    glm::vec2 primary2DAxis{0.0f};
    float batteryLevel = 1.0f;
    std::array<bool, kXRButtonCount> buttons{};

    bool button(XRButton b) const { return buttons[static_cast<int>(b)]; }
};

struct XRFrame {
    std::array<XRDeviceState, kXRNodeCount> devices;
    bool hmdPresent = false;
};

class XRBackend {
public:
    virtual ~XRBackend() = default;
    virtual void poll(XRFrame& frame) = 0;
};

// Holds the injected state; the next frame's input pass copies it.
class ScriptedXRBackend : public XRBackend {
public:
    ScriptedXRBackend();
    XRFrame& next() { return next_; }
    XRDeviceState& device(XRNode n) { return next_.devices[static_cast<int>(n)]; }
    void poll(XRFrame& frame) override { frame = next_; }

private:
    XRFrame next_;
};

// The XR plug-in loader; its outcome is settable where no runtime exists. An asynchronous
// initialisation completes in the next frame's input pass.
class XRLoader {
public:
    bool initializeLoader();
    void startInitialization();
    bool initializing() const { return pending_; }
    void startSubsystems();
    void stopSubsystems();
    void deinitializeLoader();
    // The initialisation-complete flag.
    bool isInitialized() const { return initialized_; }
    bool isRunning() const { return running_; }
    // The active loader's name; empty while none is initialised.
    std::string activeLoader() const { return initialized_ ? name_ : std::string(); }
    const std::string& activeLoaderName() const { return name_; }
    void setInitializeOutcome(bool succeeds) { succeeds_ = succeeds; }
    void setLoaderName(std::string n) { name_ = std::move(n); }
    // Ends a pending asynchronous initialisation; the input pass calls it.
    void completeInitialization();

private:
    bool succeeds_ = true;
    bool pending_ = false;
    bool initialized_ = false;
    bool running_ = false;
    std::string name_ = "Scripted XR Loader";
};

// The older device-name switch: a device is loaded by name in the next frame's input pass, and XR
// can be enabled only while a device is loaded. "" and "none" unload.
class XRDeviceSettings {
public:
    void loadDeviceByName(std::string name);
    const std::string& loadedDeviceName() const { return loaded_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on && !loaded_.empty(); }
    // The names this machine can load; tests set them.
    std::vector<std::string> supportedDevices{"daydream", "cardboard"};
    // Applies a pending load; the input pass calls it.
    void applyPendingLoad();

private:
    std::string loaded_;
    std::optional<std::string> pending_;
    bool enabled_ = false;
};

class XRDevices : public WorldService {
public:
    explicit XRDevices(World& world);
    ~XRDevices() override;

    // Replaces every backend with this one (the scripted backend when null).
    void setBackend(std::unique_ptr<XRBackend> backend);
    // One more backend, polled after those already there: a device it reports connected stands in
    // for the same node of the backends before it.
    void addBackend(std::unique_ptr<XRBackend> backend);
    // The scripted backend when one is attached.
    ScriptedXRBackend* scripted();

    const XRDeviceState& device(XRNode n) const { return frame_.devices[static_cast<int>(n)]; }
    // Connected devices at a node, or with every characteristic asked.
    std::vector<const XRDeviceState*> devicesAtNode(XRNode n) const;
    std::vector<const XRDeviceState*> devicesWithCharacteristics(XRCharacteristics wanted) const;

    glm::vec3 headPosition() const { return device(XRNode::Head).position; }
    glm::quat headRotation() const { return device(XRNode::Head).rotation; }
    bool isTracked(XRNode n) const { return device(n).connected && device(n).isTracked; }

    bool getButton(XRNode n, XRButton b) const { return device(n).connected && device(n).button(b); }
    bool getButtonDown(XRNode n, XRButton b) const { return down_[static_cast<int>(n)][static_cast<int>(b)]; }
    bool getButtonUp(XRNode n, XRButton b) const { return up_[static_cast<int>(n)][static_cast<int>(b)]; }
    float trigger(XRNode n) const { return device(n).trigger; }
    float grip(XRNode n) const { return device(n).grip; }
    glm::vec2 primary2DAxis(XRNode n) const { return device(n).primary2DAxis; }
    float batteryLevel(XRNode n) const { return device(n).batteryLevel; }

    // The product name of the first connected hand controller (right first); empty when none.
    std::string connectedControllerProductName() const;
    // Vendor-runtime style: the button went down this frame on either hand.
    bool anyControllerButtonDown(XRButton b) const {
        return getButtonDown(XRNode::RightHand, b) || getButtonDown(XRNode::LeftHand, b);
    }

    bool hmdPresent() const { return frame_.hmdPresent; }
    XRLoader& loader() { return loader_; }
    const XRLoader& loader() const { return loader_; }
    XRDeviceSettings& settings() { return settings_; }
    const XRDeviceSettings& settings() const { return settings_; }
    // XR is enabled, so the display draws one view per eye: the loader's subsystems run, or a
    // device-name device is loaded and enabled. Headset ids start with the loader running; every
    // other id starts with XR off.
    bool enabled() const { return loader_.isRunning() || settings_.enabled(); }
    float eyeTextureResolutionScale = 1.0f;

    // Tracked-pose components register here; they are posed in the tracking pass.
    void addDriver(TrackedPoseDriver& d);
    void removeDriver(TrackedPoseDriver& d);
    // The first enabled driver following that node (the tracked head camera, a controller).
    TrackedPoseDriver* driverFor(XRNode n) const;

    void onInput(World& world) override;
    void onTracking(World& world) override;

private:
    struct Source {
        std::unique_ptr<XRBackend> backend;
        XRFrame frame; // its last report
    };
    void poll();

    World& world_;
    std::vector<Source> sources_;
    XRFrame frame_; // this frame's merge of every backend
    std::array<std::array<bool, kXRButtonCount>, kXRNodeCount> down_{}, up_{};
    XRLoader loader_;
    XRDeviceSettings settings_;
    std::vector<TrackedPoseDriver*> drivers_;
};

// The world's XR devices, made on first use (with the scripted backend).
XRDevices& xrDevices(World& world);

// "Rift", "Quest", "Go" and "SteamVR": the ids whose XR runs from start-up.
bool isHeadsetPlatformId(std::string_view id);
// Whether the world's XR is enabled; before the devices exist, the platform's start-up state.
bool xrEnabled(World& world);

} // namespace engine
