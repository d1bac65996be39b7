#pragma once
// A marker scenes may carry on their VR input fields; it does nothing.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class InputFieldVR : public engine::Component {
public:
    static void describe(engine::TypeBuilder<InputFieldVR>& t);
};
