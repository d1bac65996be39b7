#pragma once
// The controller laser; for now only the click the click relay triggers.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace Veyrig {

class LaserPointer : public engine::Component {
public:
    // One select on the pointed object; the pointing itself is not built yet.
    virtual void SetObjectPointerClicked() {}

    static void describe(engine::TypeBuilder<LaserPointer>& t);
};

} // namespace Veyrig
