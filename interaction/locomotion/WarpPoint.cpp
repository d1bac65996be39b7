/*
 * Wires a marker to two ways of being chosen and funnels both into one event. Waking makes sure
 * the object has its pointer components and subscribes three handlers to the interactive item.
 * Hovering hooks selection to the radial's completion, leaving unhooks it, and a click reaches the
 * same handler directly, so OnSelection is raised with this marker either way. The turn towards
 * the head happens on enabling, not every frame.
 */
#include "interaction/locomotion/WarpPoint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "interaction/pointers/LaserPointerInteraction.h"

#include <memory>

namespace {
// One of each: a second copy next to one authored in the scene would never be the one hit.
template <class T> T& getOrAdd(engine::SceneObject& o) {
    if (T* existing = o.getComponent<T>()) return *existing;
    return o.addComponent<T>();
}
} // namespace

void WarpPoint::describe(engine::TypeBuilder<WarpPoint>& t) {
    t.base<engine::Component>();
    t.field("playerPosition", &WarpPoint::playerPosition);
    t.field("sRadial", &WarpPoint::sRadial);
    t.field("interactiveItem", &WarpPoint::interactiveItem);
    t.field("SetCustomVisibility", &WarpPoint::SetCustomVisibility);
    t.op("HandleOnOver", &WarpPoint::HandleOnOver);
    t.op("HandleOnOut", &WarpPoint::HandleOnOut);
    t.op("HandleOnSelected", &WarpPoint::HandleOnSelected);
    t.op("SetWarpPointColor", &WarpPoint::SetWarpPointColor);
}

void WarpPoint::awake() {
    getOrAdd<Veyrig::LaserPointerInteraction>(sceneObject());
    // Replaces a reference loaded through the described field, so the item listened to is the one
    // on this very object.
    interactiveItem = &getOrAdd<VRInteractiveItem>(sceneObject());
    interactiveItem->OnOver.add(this, &WarpPoint::HandleOnOver);
    interactiveItem->OnOut.add(this, &WarpPoint::HandleOnOut);
    interactiveItem->OnClick.add(this, &WarpPoint::HandleOnSelected);
}

void WarpPoint::onEnable() {
    faceHead();
}

void WarpPoint::HandleOnOver() {
    if (auto* radial = sRadial.get()) {
        // Once per entry, however many pointers report it.
        radial->OnSelectionComplete.remove(this, &WarpPoint::HandleOnSelected);
        radial->OnSelectionComplete.add(this, &WarpPoint::HandleOnSelected);
    }
    OnOver.invoke();
}

void WarpPoint::HandleOnOut() {
    if (auto* radial = sRadial.get()) radial->OnSelectionComplete.remove(this, &WarpPoint::HandleOnSelected);
    OnOut.invoke();
}

void WarpPoint::HandleOnSelected() {
    // A click can arrive while the radial is still hooked up, so it is stopped before listeners
    // hear of the selection. Without a radial the event is raised all the same.
    if (auto* radial = sRadial.get()) radial->StopRadial();
    OnSelection.invoke(this);
}

void WarpPoint::SetWarpPointColor(engine::Color color) {
    // Inactive markers too: points are tinted while hidden, and must show the right tint when shown.
    auto* sprite = sceneObject().getComponentInChildren<engine::SpriteRenderer>(true);
    if (!sprite) return;
    // A renderer without a material gets one first, so that there is something to tint.
    if (!sprite->sharedMaterial()) sprite->setMaterial(std::make_shared<engine::Material>("Sprites/Default"));
    sprite->material()->setColor("_Color", color);
}

void WarpPoint::faceHead() {
    engine::SceneObject* head = playerPosition.get();
    if (!head) return;
    const glm::vec3 h = head->transform().position();
    engine::Transform& self = transform();
    // Aims at the head's spot at height zero, then keeps the yaw alone: a marker above or below
    // that height would otherwise stay pitched.
    self.lookAt(glm::vec3(h.x, 0.0f, h.z));
    self.setEulerAngles({0.0f, self.eulerAngles().y, 0.0f});
}
