#pragma once
// The state-exit marker on animator states; found by ExtensionClass by its stateName.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/base/CallbackList.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}

class MyMachineBehavior : public engine::StateMachineBehaviour {
public:
    std::string stateName;
    engine::CallbackList<> StateExit;

    static void describe(engine::TypeBuilder<MyMachineBehavior>& t);
};
