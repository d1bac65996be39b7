/*
 * Places the gaze marker in front of the camera and switches its image on and off. awake() records
 * the marker's authored scale and rotation, and both SetPosition() overloads start from those
 * values, so repeated calls do not compound the scaling. A missing marker or camera turns
 * placement into a no-op.
 */
#include "interaction/gaze/Reticle.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"

#include <glm/gtx/quaternion.hpp>

void Reticle::awake() {
    if (auto* t = ReticleTransform()) {
        m_OriginalScale = t->localScale();
        m_OriginalRotation = t->localRotation();
    }
}

engine::Transform* Reticle::ReticleTransform() const {
    auto* o = m_ReticleTransform.get();
    return o ? &o->transform() : nullptr;
}

void Reticle::Show() {
    if (auto* i = m_Image.get()) i->setEnabled(true);
}

void Reticle::Hide() {
    if (auto* i = m_Image.get()) i->setEnabled(false);
}

void Reticle::SetPosition() {
    auto* t = ReticleTransform();
    auto* cam = m_Camera.get();
    if (!t || !cam) return;
    t->setPosition(cam->transform().position() + cam->transform().forward() * m_DefaultDistance);
    // Scale grows in step with distance: at the default 5 the marker has five times its recorded
    // scale.
    t->setLocalScale(m_OriginalScale * m_DefaultDistance);
    t->setLocalRotation(m_OriginalRotation);
}

void Reticle::SetPosition(const engine::RaycastHit& hit) {
    auto* t = ReticleTransform();
    auto* cam = m_Camera.get();
    if (!t || !cam) return;
    // Short of the surface, on the gaze line, so the reticle is never hidden inside what it marks.
    float d = hit.distance * 0.9f;
    // With a hit at distance 10, d is 9, so the marker sits 9 units along the gaze at nine times
    // its recorded scale.
    t->setLocalScale(m_OriginalScale * d);
    t->setPosition(cam->transform().position() + cam->transform().forward() * d);
    // glm::rotation gives the shortest turn from +Z to the surface normal, applied in world space;
    // the other branch restores the recorded local rotation.
    if (m_UseNormal)
        t->setRotation(glm::rotation(glm::vec3(0, 0, 1), glm::normalize(hit.normal)));
    else
        t->setLocalRotation(m_OriginalRotation);
}

void Reticle::describe(engine::TypeBuilder<Reticle>& t) {
    t.base<engine::Component>();
    t.field("m_DefaultDistance", &Reticle::m_DefaultDistance);
    t.field("m_UseNormal", &Reticle::m_UseNormal);
    t.field("m_Image", &Reticle::m_Image);
    t.field("m_ReticleTransform", &Reticle::m_ReticleTransform);
    t.field("m_Camera", &Reticle::m_Camera);
    t.op("Show", &Reticle::Show);
    t.op("Hide", &Reticle::Hide);
    // The operation named UseNormal is bound to the setter, not to the getter of that name.
    t.op("UseNormal", &Reticle::SetUseNormal);
}
