#pragma once
// What the quiz runner and the choice menu do alike to their answer and submit buttons.
#include "engine/core/Math.h"

#include <cstddef>

namespace engine {
class Button;
class Image;
} // namespace engine

// The grey of disabled answer and submit buttons.
inline constexpr engine::Color kDisabledButtonGrey{0.5f, 0.5f, 0.5f, 1.0f};

// The image on child 0 of a button: the part that shows the selection colour.
engine::Image* markImage(engine::Button* button);

// The n-th image of the button's hierarchy (its own counted, inactive ones included).
engine::Image* nthImage(engine::Button* button, std::size_t n);

// Gives the button the adapter, switches its collider and interactable state, and tints its mark
// with normal when enabled and grey when not.
void setSubmitEnabled(engine::Button* submit, bool value, const engine::Color& normal);
