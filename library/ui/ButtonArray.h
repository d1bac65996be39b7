#pragma once
// The keyboard focus ring: one per world (class-wide state lives in the world's store).
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Button;
class World;
} // namespace engine

struct ButtonArray {
    std::vector<engine::Ref<engine::Button>> buttonArray;
    engine::Ref<engine::Button> currentButton;

    static ButtonArray& of(engine::World& world);
    // Takes b's first occurrence out of the ring; a focused b hands the focus to the last entry.
    static void RemoveButton(engine::World& world, engine::Button& b);
};
