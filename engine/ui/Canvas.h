#pragma once
// Canvases (roots of UI trees drawn on the screen or placed in the world), canvas groups, raycast
// filters and the rectangle helpers that map screen points onto UI rectangles.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace engine {

class Camera;
template <class T> class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// A component on a UI element (or its parents) that can veto a hit at a screen point.
struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool isRaycastLocationValid(const glm::vec2& screenPoint, Camera* eventCamera) = 0;
};

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false; // nested canvases: use own sortingOrder
    Ref<Camera> worldCamera;      // the camera of ScreenSpaceCamera, the event camera of WorldSpace
    float scaleFactor = 1.0f;
    float planeDistance = 100.0f;
    float referencePixelsPerUnit = 100.0f;

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Of the root, unless this nested canvas overrides sorting.
    int effectiveSortingOrder();
    // The camera that maps screen points onto this canvas; nullptr for overlay drawing.
    Camera* eventCamera();

    // Sizes and places a root screen-space canvas for the screen, then lays out the tree.
    void updateLayout();
    // The enabled graphics of a root canvas in drawing order, as the last layout pass found them.
    const std::vector<layout::DrawEntry>& drawOrder() const { return drawOrder_; }

    // Enabled canvases (nested ones too), in enable order.
    static const std::vector<Canvas*>& enabledCanvases(World& world);
    // Enabled root canvases, in enable order.
    static std::vector<Canvas*> rootCanvases(World& world);
    static void updateAllLayouts(World& world);

    static void describe(TypeBuilder<Canvas>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    void fitToScreen();
    std::vector<layout::DrawEntry> drawOrder_;
};

class CanvasGroup : public Component, public ICanvasRaycastFilter {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    bool isRaycastLocationValid(const glm::vec2&, Camera*) override { return blocksRaycasts; }

    // Product of the alphas of the groups over an object (stopping at one that ignores its parents).
    static float groupAlpha(const SceneObject& o);
    // False when a group over the object is not interactable.
    static bool groupsAllowInteraction(const SceneObject& o);

    static void describe(TypeBuilder<CanvasGroup>& t);
};

namespace rect_util {
// The screen point on the rectangle's plane, in its local space; nothing when the ray misses the
// plane (or hits it behind the camera). camera nullptr: overlay coordinates (pixels).
std::optional<glm::vec2> screenPointToLocalPoint(const RectTransform& rt, const glm::vec2& screenPoint,
                                                 const Camera* camera, float* distance = nullptr,
                                                 glm::vec3* worldPoint = nullptr);
bool rectangleContainsScreenPoint(const RectTransform& rt, const glm::vec2& screenPoint,
                                  const Camera* camera);
// Screen pixels of a world point, as seen by the camera (overlay: the point itself).
glm::vec2 worldToScreenPoint(const Camera* camera, const glm::vec3& world);
} // namespace rect_util

} // namespace engine
