#pragma once
// The two keyboard screens headless: a keyboard canvas with its animator, framed boxes (a parent
// whose first child carries the outline, then the text), and the controller on its own object.
#include "KeyboardFixture.h"
#include "support/AnimatorFixtures.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"

namespace vrs::test {

struct FramedBox {
    engine::Text* text = nullptr;
    engine::Outline* outline = nullptr;
};

inline engine::Animator& keyboardAnimator(engine::SceneObject& canvas) {
    auto& a = canvas.addComponent<engine::Animator>();
    a.controller = controllerWithParameters({{"KBFadeIn", engine::AnimatorParameterType::Trigger},
                                             {"KBFadeOut", engine::AnimatorParameterType::Trigger}});
    return a;
}

inline FramedBox framedBox(KeyboardScene& s, const std::string& name, const std::string& placeholder) {
    auto& box = s.object(name);
    FramedBox b;
    b.outline = &s.object("Frame", &box).addComponent<engine::Outline>();
    b.outline->setEnabled(false);
    b.text = &s.label("Text", placeholder, &box);
    return b;
}

} // namespace vrs::test
