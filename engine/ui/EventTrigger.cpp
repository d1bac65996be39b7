/*
 * Registers the four pointer events under their member names in one chain of field calls, with
 * Component as the base type.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.base<Component>();
    t.field("pointerEnter", &EventTrigger::pointerEnter)
        .field("pointerExit", &EventTrigger::pointerExit)
        .field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp);
}

} // namespace engine
