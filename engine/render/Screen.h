#pragma once
// Per-world display state: the screen (1280x720 in headless runs unless set), XR display settings
// and the scene's render settings (fog, ambient light).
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

    static Screen& of(World& w) { return w.store<Screen>(); }
    static constexpr int kNeverSleep = -1;
    float aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
};

struct XRSettings {
    bool enabled = false;
    float eyeTextureResolutionScale = 1.0f;
    float renderViewportScale = 1.0f;
    std::string loadedDeviceName;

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
