#pragma once
// The control bar of a scenario's video phases; for now only the type the scenario driver holds.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class VideoModuleControls : public engine::Component {
public:
    static void describe(engine::TypeBuilder<VideoModuleControls>& t);
};
