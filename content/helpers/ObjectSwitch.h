#pragma once
// Showing or hiding an object a scene may leave unset.
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

inline void setActiveIfSet(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* obj = o.get()) obj->setActive(on);
}
