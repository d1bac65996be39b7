#pragma once
// The in-scenario menu; for now the pause state that the observation runner reads.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class ScenarioMenuController : public engine::Component {
public:
    // The timer's state after the last pause toggle: true when the toggle set it running.
    bool isPaused = false;

    static void describe(engine::TypeBuilder<ScenarioMenuController>& t);
};
