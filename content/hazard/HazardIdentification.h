#pragma once
// The hazard-identification game after a video: each hazard found through its volume is named in
// front of the trainee and pictured on the selection screen for 3 s, with a remaining count.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "scenario/observation/HazardVolume.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Material;
class SceneObject;
class Text;
class Texture2D;
struct Prefab;
} // namespace engine

class HazardIdentification : public engine::Component {
public:
    std::shared_ptr<engine::Texture2D> m_BlankImage;
    std::shared_ptr<engine::Material> m_SelectionScreenMat;
    // The floating name display of a found hazard; the copies are left in the scene.
    std::shared_ptr<engine::Prefab> m_HazardDisplayPrefab;
    // The trainee's camera; the scene's main camera when unset.
    engine::Ref<engine::SceneObject> m_MainCamera;
    engine::Ref<engine::Text> m_HazardsRemainingText;
    std::vector<Hazard> m_Hazards;
    glm::vec3 m_HazardTextOffset{0.0f, -0.9f, 0.0f};
    engine::SceneEvent<> m_OnAllHazardsIdentified;
    bool m_IsHazardActive = false;

    void ShowHazard(Hazard& hazard);
    void ResetToBlank();
    int GetRemainingHazardCount() const;

    static void describe(engine::TypeBuilder<HazardIdentification>& t);

protected:
    void start() override;

private:
    void writeRemaining();
    engine::Transform* cameraTransform() const;
};
