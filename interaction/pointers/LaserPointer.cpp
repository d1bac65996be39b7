#include "interaction/pointers/LaserPointer.h"

#include "engine/core/TypeBuilder.h"

namespace Veyrig {

void LaserPointer::describe(engine::TypeBuilder<LaserPointer>& t) {
    t.base<engine::Component>();
    t.op("SetObjectPointerClicked", &LaserPointer::SetObjectPointerClicked);
}

} // namespace Veyrig
