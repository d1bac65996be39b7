#pragma once
// The browser build's first-person walker; for now only the cursor lock the rig wiring releases.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class FirstPersonController : public engine::Component {
public:
    void SetCursorLockState(bool state) { cursorLocked = state; }
    // What the mouse look would do with the cursor.
    bool cursorLocked = true;

    static void describe(engine::TypeBuilder<FirstPersonController>& t);
};
