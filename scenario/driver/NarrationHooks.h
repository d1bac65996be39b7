#pragma once
// What the narration asks of the language manager above it: whether the scene pass of the active
// scene has ended, either way. The manager implements this beside its engine base and scene data
// references it by its own type name.
namespace engine {
class World;
}

class SceneLocalizationStatus {
public:
    virtual ~SceneLocalizationStatus() = default;
    virtual bool SceneLocalizationEnded() const = 0;

    // The world's language manager: the one in the loaded scenes, else a new one on a surviving object
    // "LocalizationManager", made by its registered type name; null when that type is not registered.
    static SceneLocalizationStatus* Instance(engine::World& world);
};
