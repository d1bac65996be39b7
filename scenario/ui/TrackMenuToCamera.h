#pragma once
// Keeps the scenario menu before the camera; for now a component the rig wiring can switch off.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class TrackMenuToCamera : public engine::Component {
public:
    static void describe(engine::TypeBuilder<TrackMenuToCamera>& t);
};
