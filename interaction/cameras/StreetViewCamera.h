#pragma once
// The desktop and browser camera; for now only the click the click relay triggers.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace Veyrig {

class StreetViewCamera : public engine::Component {
public:
    // A select on the object under the mouse; the camera itself is not built yet.
    virtual void SetObjectPointerClicked() {}

    static void describe(engine::TypeBuilder<StreetViewCamera>& t);
};

} // namespace Veyrig
