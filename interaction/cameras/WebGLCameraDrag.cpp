/*
 * Gates the walker's mouse look through one flag, overrideRotationControl: true holds the look
 * back, false lets it run. Each frame update() lowers the flag on a press of the left button and
 * raises it again while the button is up or dragging is off.
 */
#include "interaction/cameras/WebGLCameraDrag.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "interaction/cameras/FirstPersonController.h"

void WebGLCameraDrag::update() {
    auto* walker = controller.get();
    if (!walker) return;
    auto& in = engine::input(world());
    // Only the frame of the press releases the look, so a button already held when canDrag turns
    // on does nothing until it is pressed again.
    if (in.getKeyDown(engine::KeyCode::Mouse0) && canDrag) walker->overrideRotationControl = false;
    if (!in.getKey(engine::KeyCode::Mouse0) || !canDrag) walker->overrideRotationControl = true;
}

void WebGLCameraDrag::EnableClickDrag(bool setActive) {
    canDrag = setActive;
    if (auto* walker = controller.get()) {
        walker->setEnabled(setActive);
        walker->overrideRotationControl = true;
    }
    world().log().info(std::string("Click Drag Enabled = ") + (setActive ? "True" : "False"));
}

void WebGLCameraDrag::validate(engine::Validation& v) {
    if (!controller.get()) v.fail("controller", "is required");
}

void WebGLCameraDrag::describe(engine::TypeBuilder<WebGLCameraDrag>& t) {
    t.base<engine::Component>();
    t.field("controller", &WebGLCameraDrag::controller);
    t.field("canDrag", &WebGLCameraDrag::canDrag);
    t.op("EnableClickDrag", &WebGLCameraDrag::EnableClickDrag);
}
