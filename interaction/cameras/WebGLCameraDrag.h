#pragma once
// Click-and-drag looking for the browser walker: its mouse look runs only while the left button
// is held, once switched on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
}

class FirstPersonController;

class WebGLCameraDrag : public engine::Component {
public:
    engine::Ref<FirstPersonController> controller;
    bool canDrag = false;

    void EnableClickDrag(bool setActive);

    static void describe(engine::TypeBuilder<WebGLCameraDrag>& t);

protected:
    void update() override;
    void validate(engine::Validation& v) override;
};
