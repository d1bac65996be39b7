#include "interaction/pointers/LaserPointerInteraction.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Selectable.h"

namespace Veyrig {

void LaserPointerInteraction::start() {
    button = getComponent<engine::Button>();
}

void LaserPointerInteraction::fixedUpdate() {
    // Set in frame updates, cleared in physics steps: the flag drops on the second step in a row
    // without a "Select", so several steps in one frame do not flicker it.
    if (select)
        select = false;
    else
        isSelected = false;
}

void LaserPointerInteraction::Over() {
    m_IsOver = true;
    OnOver.invoke();
}

void LaserPointerInteraction::Out() {
    m_IsOver = false;
    OnOut.invoke();
}

void LaserPointerInteraction::Select() {
    isSelected = true;
    select = true;
    if (auto* b = button.get()) b->select();
}

void LaserPointerInteraction::describe(engine::TypeBuilder<LaserPointerInteraction>& t) {
    t.base<engine::Component>();
    t.field("isSelected", &LaserPointerInteraction::isSelected);
    t.field("select", &LaserPointerInteraction::select);
    t.field("button", &LaserPointerInteraction::button);
    t.op("Over", &LaserPointerInteraction::Over);
    t.op("Out", &LaserPointerInteraction::Out);
    t.op("Select", &LaserPointerInteraction::Select);
}

} // namespace Veyrig
