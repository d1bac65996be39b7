/*
 * Merges the reports of several XR backends into one frame per world and derives button edges from
 * it. The input pass finishes pending loader and device-name work, then polls; the tracking pass
 * afterwards hands the merged frame to the registered pose drivers. Queries read that merged
 * frame, so they see a backend's change only after the next poll. The loader and the device-name
 * settings are two separate ways to turn XR on, and either one is enough.
 */
#include "engine/input/XRDevices.h"

#include "engine/input/TrackedPoseDriver.h"

#include <algorithm>

namespace engine {

ScriptedXRBackend::ScriptedXRBackend() {
    using C = XRCharacteristics;
    auto& head = device(XRNode::Head);
    head.node = XRNode::Head;
    head.name = "Scripted Head";
    head.characteristics = C::HeadMounted | C::TrackedDevice;
    auto hand = [&](XRNode n, const char* name, C side) {
        auto& d = device(n);
        d.node = n;
        d.name = name;
        d.modelName = "Scripted Controller";
        d.characteristics = C::HeldInHand | C::Controller | C::TrackedDevice | side;
    };
    hand(XRNode::LeftHand, "Scripted Left Controller", C::Left);
    hand(XRNode::RightHand, "Scripted Right Controller", C::Right);
}

// Runs at once and replaces any pending asynchronous start, so completeInitialization has nothing
// left to do afterwards.
bool XRLoader::initializeLoader() {
    pending_ = false;
    initialized_ = succeeds_;
    return initialized_;
}

void XRLoader::startInitialization() {
    if (!initialized_) pending_ = true;
}

void XRLoader::completeInitialization() {
    if (pending_) initializeLoader();
}

void XRLoader::startSubsystems() {
    // Has an effect only after a successful initialisation, so the loader must be initialised
    // first.
    running_ = initialized_;
}
void XRLoader::stopSubsystems() {
    running_ = false;
}
void XRLoader::deinitializeLoader() {
    pending_ = false;
    running_ = false;
    initialized_ = false;
}

void XRDeviceSettings::loadDeviceByName(std::string name) {
    pending_ = std::move(name);
}

void XRDeviceSettings::applyPendingLoad() {
    if (!pending_) return;
    std::string name = std::move(*pending_);
    // A moved-from optional still holds a value, so without the reset the next input pass would
    // load again.
    pending_.reset();
    bool known = std::find(supportedDevices.begin(), supportedDevices.end(), name) != supportedDevices.end();
    // An unknown name leaves no device loaded, as a failed load does on a phone.
    loaded_ = known ? name : std::string();
    // Loading a known name does not enable XR by itself; setEnabled(true) has to follow once the
    // load has been applied, since it is ignored while no device is loaded.
    if (loaded_.empty()) enabled_ = false;
}

bool isHeadsetPlatformId(std::string_view id) {
    return id == "Rift" || id == "Quest" || id == "Go" || id == "SteamVR";
}

// Looks the service up without creating it, so asking has no side effect on the world.
bool xrEnabled(World& world) {
    if (auto* xr = world.service<XRDevices>()) return xr->enabled();
    return isHeadsetPlatformId(world.platform());
}

XRDevices::XRDevices(World& world) : world_(world) {
    // Polled once at once, so the devices have their names before the first frame.
    addBackend(std::make_unique<ScriptedXRBackend>());
    poll();
    // Headsets initialise XR as the application starts; phones wait for the trainee's choice.
    if (isHeadsetPlatformId(world.platform())) {
        loader_.initializeLoader();
        loader_.startSubsystems();
    }
}

XRDevices::~XRDevices() = default;

XRDevices& xrDevices(World& world) {
    if (auto* x = world.service<XRDevices>()) return *x;
    return world.setService(std::make_unique<XRDevices>(world));
}

void XRDevices::setBackend(std::unique_ptr<XRBackend> backend) {
    // Destroys the old backends, so pointers obtained from scripted() end here. The merged frame
    // keeps its last values until the next poll.
    sources_.clear();
    addBackend(backend ? std::move(backend) : std::make_unique<ScriptedXRBackend>());
}

void XRDevices::addBackend(std::unique_ptr<XRBackend> backend) {
    if (backend) sources_.push_back({std::move(backend), XRFrame{}});
}

ScriptedXRBackend* XRDevices::scripted() {
    for (auto& s : sources_)
        if (auto* b = dynamic_cast<ScriptedXRBackend*>(s.backend.get())) return b;
    return nullptr;
}

void XRDevices::poll() {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        XRFrame& f = sources_[i].frame;
        sources_[i].backend->poll(f);
        // The first backend's frame is taken whole, including disconnected devices, which gives
        // every node a starting state. Later backends replace only the nodes they report
        // connected: if the first has the head and the second the right hand, the merge holds
        // both.
        if (i == 0) {
            frame_ = f;
            continue;
        }
        for (int n = 0; n < kXRNodeCount; ++n)
            if (f.devices[n].connected) frame_.devices[n] = f.devices[n];
        frame_.hmdPresent = frame_.hmdPresent || f.hmdPresent;
    }
}

std::vector<const XRDeviceState*> XRDevices::devicesAtNode(XRNode n) const {
    std::vector<const XRDeviceState*> out;
    if (device(n).connected) out.push_back(&device(n));
    return out;
}

std::vector<const XRDeviceState*> XRDevices::devicesWithCharacteristics(XRCharacteristics wanted) const {
    std::vector<const XRDeviceState*> out;
    // Passing None matches every connected device. The pointers lead into the merged frame, so the
    // next poll changes what they show.
    for (auto& d : frame_.devices)
        if (d.connected && hasAll(d.characteristics, wanted)) out.push_back(&d);
    return out;
}

std::string XRDevices::connectedControllerProductName() const {
    for (XRNode n : {XRNode::RightHand, XRNode::LeftHand})
        if (device(n).connected) return device(n).modelName;
    return {};
}

void XRDevices::addDriver(TrackedPoseDriver& d) {
    if (std::find(drivers_.begin(), drivers_.end(), &d) == drivers_.end()) drivers_.push_back(&d);
}

void XRDevices::removeDriver(TrackedPoseDriver& d) {
    drivers_.erase(std::remove(drivers_.begin(), drivers_.end(), &d), drivers_.end());
}

// Drivers are searched in the order they were enabled, and source is read at each call, so a
// changed source counts at once.
TrackedPoseDriver* XRDevices::driverFor(XRNode n) const {
    for (auto* d : drivers_)
        if (d->source == n) return d;
    return nullptr;
}

void XRDevices::onInput(World&) {
    loader_.completeInitialization();
    settings_.applyPendingLoad();
    // Taken before poll overwrites the frame. Counting a disconnected device's buttons as up means
    // that losing a controller with its trigger held gives an up edge, and connecting one with the
    // trigger held gives a down edge.
    std::array<std::array<bool, kXRButtonCount>, kXRNodeCount> before{};
    for (int n = 0; n < kXRNodeCount; ++n)
        for (int b = 0; b < kXRButtonCount; ++b)
            before[n][b] = frame_.devices[n].connected && frame_.devices[n].buttons[b];
    poll();
    for (int n = 0; n < kXRNodeCount; ++n)
        for (int b = 0; b < kXRButtonCount; ++b) {
            bool now = frame_.devices[n].connected && frame_.devices[n].buttons[b];
            down_[n][b] = now && !before[n][b];
            up_[n][b] = !now && before[n][b];
        }
}

void XRDevices::onTracking(World&) {
    // A driver may disable another while posing; work on a copy.
    auto list = drivers_;
    // Checking the live list skips a driver removed earlier in this pass, comparing only its
    // address. One added during the pass is first posed in the next.
    for (auto* d : list)
        if (std::find(drivers_.begin(), drivers_.end(), d) != drivers_.end()) d->applyPose(*this);
}

} // namespace engine
