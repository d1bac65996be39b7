/*
 * Keeps the world's focus ring in the world store and removes buttons from it.
 */
#include "library/ui/ButtonArray.h"

#include "engine/core/World.h"
#include "engine/ui/Selectable.h"

ButtonArray& ButtonArray::of(engine::World& world) {
    return world.store<ButtonArray>();
}

void ButtonArray::RemoveButton(engine::World& world, engine::Button& b) {
    ButtonArray& ring = of(world);
    for (auto it = ring.buttonArray.begin(); it != ring.buttonArray.end(); ++it)
        if (it->get() == &b) {
            // Erasing invalidates the iterator, so the loop has to stop here.
            ring.buttonArray.erase(it);
            break;
        }
    if (ring.currentButton.get() == &b && !ring.buttonArray.empty())
        ring.currentButton = ring.buttonArray.back();
}
