#include "content/trench/TrenchCollapse.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

void TrenchCollapse::describe(engine::TypeBuilder<TrenchCollapse>& t) {
    t.base<engine::Component>();
    t.field("m_Player", &TrenchCollapse::m_Player);
}
