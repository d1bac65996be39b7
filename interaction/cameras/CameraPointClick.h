#pragma once
// The floor-plan view of desktop and browser scenes: an orthographic plan seen from above that flies
// down into first person at a clicked floor spot or a listed location, back up on request, and jumps
// between the listed locations behind a fade.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/locomotion/ScriptHooks.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class CanvasGroup;
class Material;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine
namespace Veyrig {
class StreetViewCamera;
}

class Fader;
class ImageFader;
class MatrixBlender;
class TutorialPrompt;

// One listed location: its standing place and heading.
struct WarpLocation {
    engine::Ref<engine::SceneObject> warpObject;

    static void describe(engine::TypeBuilder<WarpLocation>& t);
};

class CameraPointClick : public engine::Component, public FloorPlanPanels {
public:
    float distance = 50.0f; // reach of a floor click
    glm::vec3 cameraPoint{0.0f};
    std::shared_ptr<engine::Material> ceilingMat;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::SceneObject> characterController;
    engine::Color ceilingColorDefault{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color ceilingColorFade{1.0f, 1.0f, 1.0f, 0.0f};
    engine::Ref<engine::SceneObject> targetPoint;
    glm::quat targetCharRotate{1, 0, 0, 0};
    glm::quat targetCamRotate{1, 0, 0, 0};
    glm::quat startRotation{1, 0, 0, 0};
    glm::quat charStartRotation{1, 0, 0, 0};
    engine::Ref<Veyrig::StreetViewCamera> streetViewCamera;
    engine::Ref<Fader> fader;
    engine::Ref<engine::SceneObject> cameraStartLocation;
    engine::Ref<engine::SceneObject> orthoPosition;
    engine::Ref<engine::SceneObject> targetRotation;
    engine::Ref<engine::CanvasGroup> uiPersp;
    engine::Ref<engine::CanvasGroup> uiOrtho;
    engine::Ref<engine::CanvasGroup> uiWarp;
    engine::Ref<engine::CanvasGroup> objectLabels;
    bool orthoButton = false;
    float fraction = 0.0f;
    std::vector<WarpLocation> warpLocations;
    int selectedPoint = 0;
    engine::Ref<TutorialPrompt> tutorialPrompt;
    bool tutorialSeen = false;
    bool moveCameraToPersp = false;
    bool moveCameraToPerspPoint = false;
    bool moveCameraToOrtho = false;
    bool inPerspective = false;
    bool inOrthographic = true;
    float speed = 0.5f; // a move lasts 1 / speed seconds
    engine::Ref<ImageFader> imageFader;
    glm::mat4 ortho{1.0f};
    glm::mat4 perspective{1.0f};
    float fov = 60.0f;
    float near = 0.3f;
    float far = 1000.0f;
    float orthographicSize = 50.0f; // half the height of the plan
    float aspect = 1.0f;
    engine::Ref<MatrixBlender> blender;
    bool orthoOn = true;

    void MoveCameraOrtho();
    void SetSelectedPoint(int point);
    void TeleportToPoint(int point);
    void TeleportToNext(int iterateNum);

    engine::CanvasGroup* FirstPersonPanels() override { return uiPersp.get(); }
    engine::CanvasGroup* JumpPanels() override { return uiWarp.get(); }
    engine::CanvasGroup* LabelPanels() override { return objectLabels.get(); }
    void MarkTutorialSeen() override { tutorialSeen = true; }

    static void describe(engine::TypeBuilder<CameraPointClick>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    void floorClick();
    void flyUpStep();
    void flyDownToSpotStep();
    void flyDownToLocationStep();
    void arrivalFades();
    void arrive();
    void blendBy(float t);
    void setCeilingAlpha(float a);
    void rereadStartRotations();
    void buildProjections();
    void followScreenSize();
    bool moving() const { return moveCameraToPersp || moveCameraToPerspPoint || moveCameraToOrtho; }
    bool inList(int point) const;
    engine::Routine teleportSequence(int point);

    glm::ivec2 screenSeen_{0, 0};
};
