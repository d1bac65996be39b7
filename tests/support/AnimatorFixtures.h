#pragma once
// An animator controller built in code: the named parameters and one empty state, for components
// that only set parameters.
#include "engine/anim/AnimatorController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vrs::test {

inline std::shared_ptr<engine::AnimatorController>
controllerWithParameters(std::vector<std::pair<std::string, engine::AnimatorParameterType>> parameters) {
    auto c = std::make_shared<engine::AnimatorController>();
    for (auto& [name, type] : parameters)
        c->parameters.push_back({name, type});
    engine::AnimatorLayer layer;
    layer.name = "Base";
    engine::AnimatorState idle;
    idle.name = "Idle";
    idle.fullPath = "Base.Idle";
    layer.states.push_back(idle);
    c->layers.push_back(layer);
    return c;
}

} // namespace vrs::test
