#pragma once
// The phones' switch between stereo and the single full-screen view; for now only the call the
// return from a module makes.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class CardboardMagicWindowToggle : public engine::Component {
public:
    void SwitchStereo(bool isVR);

    static void describe(engine::TypeBuilder<CardboardMagicWindowToggle>& t);
};
