/*
 * Compares the connected controller's product name once, at start, with the exact text "Touch" and
 * activates the referenced object on a match; otherwise the object keeps the active state it had.
 */
#include "interaction/pointers/OVRControllerTypeHandler.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/XRDevices.h"

namespace Veyrig {

void OVRControllerTypeHandler::start() {
    if (engine::xrDevices(world()).connectedControllerProductName() == "Touch")
        if (auto* o = Touch.get()) o->setActive(true);
}

void OVRControllerTypeHandler::describe(engine::TypeBuilder<OVRControllerTypeHandler>& t) {
    t.base<engine::Component>();
    t.field("Touch", &OVRControllerTypeHandler::Touch);
}

} // namespace Veyrig
