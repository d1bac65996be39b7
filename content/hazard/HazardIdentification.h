#pragma once
// The hazard-identification game after a video: a record per hazard, and the game that names each
// hazard found through its volume in front of the trainee and pictures it on the selection screen
// for 3 s, with a remaining count.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "scenario/observation/HazardVolume.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Material;
class SceneObject;
class Text;
class Texture2D;
class VideoPlayer;
struct Prefab;
} // namespace engine

class HazardIdentification;

struct Hazard {
    std::string m_Name;
    std::shared_ptr<engine::Texture2D> m_Image;
    engine::Ref<HazardVolume> m_TriggerVolume;
    bool m_IsIdentified = false;
    engine::Ref<HazardIdentification> m_ParentIdentification;

    // The record must stay where it is while its owner lives: the volume calls back into it.
    void SetParentIdentification(HazardIdentification* hazardIdentification);
    void OnInteracted();

    static void describe(engine::TypeBuilder<Hazard>& t);
};

class HazardIdentification : public engine::Component {
public:
    engine::Ref<engine::VideoPlayer> m_VideoPlayer;
    std::shared_ptr<engine::Texture2D> m_BlankImage;
    // A still of the video's last picture, put on the inner screen when the game starts.
    std::shared_ptr<engine::Texture2D> m_EndingFrame;
    std::shared_ptr<engine::Material> m_InnerScreenMat;
    std::shared_ptr<engine::Material> m_SelectionScreenMat;
    // The floating name display of a found hazard; the copies are left in the scene.
    std::shared_ptr<engine::Prefab> m_HazardDisplayPrefab;
    // The hazard volumes, hidden until the game starts.
    engine::Ref<engine::SceneObject> m_HazardsContainier;
    // The trainee's camera; the scene's main camera when unset.
    engine::Ref<engine::SceneObject> m_MainCamera;
    engine::Ref<engine::Text> m_HazardsRemainingText;
    std::vector<Hazard> m_Hazards;
    glm::vec3 m_HazardTextOffset{0.0f, -0.9f, 0.0f};
    engine::SceneEvent<> m_OnAllHazardsIdentified;
    bool m_IsRunning = false;
    bool m_IsHazardActive = false;

    void StartHazardIdentification();
    void ShowHazard(Hazard& hazard);
    void ResetToBlank();
    int GetRemainingHazardCount() const;
    void ReturnToMainMenu();

    static void describe(engine::TypeBuilder<HazardIdentification>& t);

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void writeRemaining();
    engine::Transform* cameraTransform() const;

    // The video showed its last picture or reached its end since the last look.
    bool endSeen_ = false;
};
