#pragma once
// The UI input module of the headset scenes: the standard module, plus a submit on the selected UI
// element that scene events can force.
#include "engine/ui/EventSystem.h"

namespace engine {
template <class T> class TypeBuilder;
}

class VRStandaloneInput : public engine::StandaloneInputModule {
public:
    // One submit on the selected element per call; the submit key of this frame is the module's
    // own update's to send, so it is not sent a second time from here.
    void SendSubmitEvent();

    static void describe(engine::TypeBuilder<VRStandaloneInput>& t);
};
