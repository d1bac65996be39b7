#pragma once
// Grip walking. For now only its movement switch, which scripted scenes turn off while they move the
// trainee themselves.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class NavigationController : public engine::Component {
public:
    bool allowMovement = true;

    static void describe(engine::TypeBuilder<NavigationController>& t);
};
