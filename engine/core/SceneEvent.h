#pragma once
// A list of calls bound in scene data (target, registered operation, one argument taken from data or
// the value raised at run time), followed by run-time listeners.
#include "engine/base/CallbackList.h"
#include "engine/core/Object.h"

#include <any>
#include <string>
#include <vector>

namespace engine {

struct TypeInfo;
struct OperationInfo;

struct SceneEventCall {
    Ref<Object> target;             // a scene object or a component
    const TypeInfo* type = nullptr; // the operation's type ("SceneObject" for object operations)
    const OperationInfo* op = nullptr;
    int opDepth = 0;     // steps from type up its bases to the type that declares op
    std::string opName;  // "Type.Name" as written
    std::any arg;        // parsed from data
    bool raised = false; // "arg": "$raised"
    std::any rawArg;     // the data value as written, for saving (a Json)
};

namespace detail {
// Runs one bound call; raised is the value raised at run time (null for none).
void runSceneEventCall(const SceneEventCall& call, const std::any* raised);
} // namespace detail

template <class... T> class SceneEvent {
    static_assert(sizeof...(T) <= 1, "a scene event carries at most one value");

public:
    std::vector<SceneEventCall> calls;
    CallbackList<T...> listeners;

    void invoke(T... value) {
        if constexpr (sizeof...(T) == 0) {
            for (auto& c : snapshot())
                detail::runSceneEventCall(c, nullptr);
        } else {
            std::any raised(value...);
            for (auto& c : snapshot())
                detail::runSceneEventCall(c, &raised);
        }
        listeners.invoke(value...);
    }
    void operator()(T... value) { invoke(value...); }
    CallbackToken addListener(typename CallbackList<T...>::Fn fn) { return listeners.add(std::move(fn)); }
    CallbackToken add(typename CallbackList<T...>::Fn fn) { return listeners.add(std::move(fn)); }
    CallbackToken add(const Object& owner, typename CallbackList<T...>::Fn fn) {
        return listeners.add(owner, std::move(fn));
    }
    bool remove(CallbackToken t) { return listeners.remove(t); }
    bool removeListener(CallbackToken t) { return listeners.remove(t); }
    void removeAllListeners() { listeners.clear(); }
    std::size_t persistentCount() const { return calls.size(); }

private:
    // A call may change the list (a listener rewiring a button): run what was bound at the start.
    std::vector<SceneEventCall> snapshot() const { return calls; }
};

} // namespace engine
