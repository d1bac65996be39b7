#pragma once
// The subtitle player of a video scene; for now only the type the scenario driver holds.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class SubtitleDisplayer : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SubtitleDisplayer>& t);
};
