#pragma once
// A view into the world: projection, clear settings and the conversions between screen, viewport
// and world points. World space is left-handed with +Z forward; the matrices follow the GL
// convention (camera space looks down -Z, clip depth -1..1), as the renderer uses them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <glm/glm.hpp>
#include <optional>

namespace engine {

template <class T> class TypeBuilder;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class StereoTargetEye { Both = 3, Left = 1, Right = 2, None = 0 };

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    float depth = 0.0f;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    Rect rect{0, 0, 1, 1}; // normalized viewport
    int targetDisplay = 0;
    StereoTargetEye stereoTargetEye = StereoTargetEye::Both;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main(World& world);
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& allCameras(World& world);

    // Width over height: from the pixel rectangle unless set.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_.reset(); }

    glm::mat4 projectionMatrix() const;
    void setProjectionMatrix(const glm::mat4& m) { projection_ = m; }
    void resetProjectionMatrix() { projection_.reset(); }
    glm::mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const glm::mat4& m) { view_ = m; }
    void resetWorldToCameraMatrix() { view_.reset(); }
    glm::mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }

    // Pixels of the screen this camera draws to.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    // Screen points are pixels from the lower left; z is the distance along the view direction.
    Ray screenPointToRay(const glm::vec2& screenPoint) const;
    Ray viewportPointToRay(const glm::vec2& viewportPoint) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;

    static void describe(TypeBuilder<Camera>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::optional<float> aspect_;
    std::optional<glm::mat4> projection_;
    std::optional<glm::mat4> view_;
};

} // namespace engine
