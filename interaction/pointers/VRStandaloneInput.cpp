/*
 * Sends a submit straight to the selected UI element, using the module's own event system or, when
 * it has none, the world's current one.
 */
#include "interaction/pointers/VRStandaloneInput.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

void VRStandaloneInput::SendSubmitEvent() {
    engine::EventSystem* es = eventSystem();
    if (!es) es = engine::EventSystem::current(world());
    engine::SceneObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    // With no event system or no selection there is nothing to submit to, so the call ends
    // quietly.
    if (!selected) return;
    world().log().info(selected->name());
    engine::BaseEventData data(es);
    engine::events::execute<engine::ISubmitHandler>(selected, data, &engine::ISubmitHandler::onSubmit);
}

void VRStandaloneInput::describe(engine::TypeBuilder<VRStandaloneInput>& t) {
    t.base<engine::StandaloneInputModule>();
    t.op("SendSubmitEvent", &VRStandaloneInput::SendSubmitEvent);
}
