/*
 * Finds the images inside answer and submit buttons and switches a submit button between its
 * normal and greyed look.
 */
#include "scenario/assessment/AnswerButtons.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "library/ui/ButtonBehavior.h"

engine::Image* markImage(engine::Button* button) {
    engine::SceneObject* c = button ? button->sceneObject().child(0) : nullptr;
    return c ? c->getComponent<engine::Image>() : nullptr;
}

engine::Image* nthImage(engine::Button* button, std::size_t n) {
    if (!button) return nullptr;
    // n counts from 0: with three images, 2 is the last and 3 gives null.
    auto images = button->sceneObject().getComponentsInChildren<engine::Image>(true);
    return n < images.size() ? images[n] : nullptr;
}

void setSubmitEnabled(engine::Button* submit, bool value, const engine::Color& normal) {
    if (ButtonBehavior* bb = ButtonBehavior::GetButtonBehavior(submit)) bb->EnableButtonBehavior(value);
    // Tinted separately from the adapter, so a missing mark doesn't stop the switch above.
    if (engine::Image* mark = markImage(submit)) mark->color = value ? normal : kDisabledButtonGrey;
}
