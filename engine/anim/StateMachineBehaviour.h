#pragma once
// Behaviours attached to controller states: registered types whose fields come from the controller
// asset. Each Animator gets its own copies, so per-animator state in a behaviour stays separate.
#include "engine/core/TypeBuilder.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // Enter when a state starts (a transition begins or play() switches to it); update on every
    // evaluation the state takes part in; exit once per exit (a transition away begins or play()
    // switches to another state).
    virtual void onStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void onStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void onStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

struct StateBehaviourType {
    const TypeInfo* info = nullptr;
    // A new instance, and the same pointer as the registered type (for its fields).
    std::function<std::pair<std::shared_ptr<StateMachineBehaviour>, void*>()> make;
};

namespace detail {
void addStateBehaviourType(const std::string& name, StateBehaviourType type);
}
const StateBehaviourType* findStateBehaviourType(const std::string& name);

// Registers T (a StateMachineBehaviour with describe()) under name, for "behaviours" in controllers.
template <class T> void registerStateBehaviour(std::string name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    if (findStateBehaviourType(name)) return;
    StateBehaviourType type;
    type.info = &registerRecord<T>(name);
    type.make = [] {
        auto p = std::make_shared<T>();
        void* self = p.get();
        return std::make_pair(std::shared_ptr<StateMachineBehaviour>(p), self);
    };
    detail::addStateBehaviourType(name, std::move(type));
}

} // namespace engine
