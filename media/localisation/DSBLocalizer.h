#pragma once
// The scenario localiser on the scenario driver's object; for now the type the runners keep.
#include "engine/core/Component.h"
#include "scenario/observation/ObservationHooks.h"

namespace engine {
template <class T> class TypeBuilder;
}

class DSBLocalizer : public engine::Component, public ScenarioLocalizer {
public:
    static void describe(engine::TypeBuilder<DSBLocalizer>& t);
};
