/*
 * Finds the scene's localisation status object or builds one through the type registry, so callers
 * need no knowledge of the concrete manager class.
 */
#include "scenario/driver/NarrationHooks.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

SceneLocalizationStatus* SceneLocalizationStatus::Instance(engine::World& world) {
    if (auto* found = world.findFirst<SceneLocalizationStatus>(true)) return found;
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find("LocalizationManager");
    if (!type || !type->addTo) return nullptr;
    engine::SceneObject& object = world.persistentScene().createObject("LocalizationManager");
    // The cast gives null when the registered component does not implement this interface.
    return dynamic_cast<SceneLocalizationStatus*>(&type->addTo(object));
}
