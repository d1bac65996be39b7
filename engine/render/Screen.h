#pragma once
// Per-world display state: the screen (1280x720 in headless runs unless set) and its frame pacing,
// XR display settings and the scene's render settings (fog, ambient light).
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

template <class T> class TypeBuilder;

struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    int sleepTimeout = -2; // system setting
    float brightness = 1.0f;
    bool fullScreen = false;
    // Frame pacing, which a window applies: vertical blanks per frame (0: none), and with none the
    // frames per second to aim at (-1: as fast as they come). Headless runs only record them.
    int vSyncCount = 1;
    int targetFrameRate = -1;

    static Screen& of(World& w) { return w.store<Screen>(); }
    static constexpr int kNeverSleep = -1;
    float aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
};

// Whether XR is enabled, and the device-name switch, are XRDevices'.
struct XRSettings {
    float eyeTextureResolutionScale = 1.0f;
    float renderViewportScale = 1.0f;

    static XRSettings& of(World& w) { return w.store<XRSettings>(); }
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float ambientIntensity = 1.0f;

    static RenderSettings& of(World& w) { return w.store<RenderSettings>(); }
    static void describe(TypeBuilder<RenderSettings>& t);
};

} // namespace engine
