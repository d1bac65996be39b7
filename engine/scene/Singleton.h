#pragma once
// Scene-surviving services: the first instance claims the world's slot and survives scene loads;
// a later copy destroys its own object.
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

template <class T> struct SingletonSlot {
    Ref<T> instance;
};

// Call from awake(). Returns false when another instance holds the slot (this one is then destroyed).
template <class T> bool claimSingleton(T& self, bool surviveLoads = true) {
    auto& slot = self.world().template store<SingletonSlot<T>>();
    if (slot.instance && slot.instance.get() != &self) {
        self.world().destroy(self.sceneObject());
        return false;
    }
    slot.instance = &self;
    if (surviveLoads) self.world().dontDestroyOnLoad(self.sceneObject());
    return true;
}

template <class T> T* singletonInstance(World& world) {
    auto* slot = world.findStore<SingletonSlot<T>>();
    return slot ? slot->instance.get() : nullptr;
}

} // namespace engine
