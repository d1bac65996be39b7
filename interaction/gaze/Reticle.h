#pragma once
// The gaze reticle: sits on the gaze line, at nine tenths of the hit distance or at a default
// distance, scaled with its distance so it keeps its apparent size.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Image;
class SceneObject;
struct RaycastHit;
template <class T> class TypeBuilder;
} // namespace engine

class Reticle : public engine::Component {
public:
    float m_DefaultDistance = 5.0f;
    bool m_UseNormal = false;
    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::SceneObject> m_ReticleTransform;
    engine::Ref<engine::SceneObject> m_Camera;

    bool UseNormal() const { return m_UseNormal; }
    void SetUseNormal(bool on) { m_UseNormal = on; }
    engine::Transform* ReticleTransform() const;
    void Show();
    void Hide();
    void SetPosition();
    void SetPosition(const engine::RaycastHit& hit);

    static void describe(engine::TypeBuilder<Reticle>& t);

protected:
    void awake() override;

private:
    glm::vec3 m_OriginalScale{1.0f};
    glm::quat m_OriginalRotation{1, 0, 0, 0};
};
