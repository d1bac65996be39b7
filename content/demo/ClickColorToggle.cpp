/*
 * Flips a state on each Click and shows it as the "_Color" of the object's MeshRenderer.
 */
#include "content/demo/ClickColorToggle.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"

#include <memory>

void ClickColorToggle::describe(engine::TypeBuilder<ClickColorToggle>& t) {
    t.base<engine::Component>();
    t.field("offColor", &ClickColorToggle::offColor);
    t.field("onColor", &ClickColorToggle::onColor);
    t.field("isOn", &ClickColorToggle::isOn);
    t.field("toggled", &ClickColorToggle::toggled);
    t.op("Click", &ClickColorToggle::Click);
}

void ClickColorToggle::start() {
    paint();
}

// Paints before raising toggled, so listeners run after the colour has been set for the state they
// are given.
void ClickColorToggle::Click() {
    isOn = !isOn;
    world().log().info(name() + (isOn ? " clicked on" : " clicked off"));
    paint();
    toggled.invoke(isOn);
}

void ClickColorToggle::paint() {
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // A renderer without a material gets a new one first, as the colour is set on the material.
    if (!renderer->sharedMaterial()) renderer->setMaterial(std::make_shared<engine::Material>());
    renderer->material()->setColor("_Color", isOn ? onColor : offColor);
}
