#pragma once
// Snap turning per hand; for now the switch that the laser-hand switch sets for the active hand.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class AnalogRotate : public engine::Component {
public:
    bool allowTurn = true;

    static void describe(engine::TypeBuilder<AnalogRotate>& t);
};
