#include "interaction/cameras/WebGLCameraDrag.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/cameras/FirstPersonController.h"

void WebGLCameraDrag::EnableClickDrag(bool setActive) {
    canDrag = setActive;
}

void WebGLCameraDrag::describe(engine::TypeBuilder<WebGLCameraDrag>& t) {
    t.base<engine::Component>();
    t.field("controller", &WebGLCameraDrag::controller);
    t.field("canDrag", &WebGLCameraDrag::canDrag);
    t.op("EnableClickDrag", &WebGLCameraDrag::EnableClickDrag);
}
