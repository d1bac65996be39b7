#pragma once
// A confined-space (silo entry) scenario's scripted visit: under the screen fader the trainee is taken
// into the space, stays there safely or through a gas release, is brought back, and the scenario goes
// on to its next step or to its final panel with a failure message.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/locomotion/ScriptHooks.h"

#include <glm/vec3.hpp>

namespace engine {
class AudioSource;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class Fader;

class ConfinedSpaceTeleporter : public engine::Component {
public:
    engine::Ref<engine::SceneObject> MPControllers;
    engine::Ref<engine::SceneObject> teleportLocation;
    engine::Ref<engine::SceneObject> GasAndSound;
    engine::Ref<Fader> fader;
    engine::Ref<ScenarioDriverAccess> DSB;
    engine::Ref<engine::AudioSource> gasSound;

    void StartTeleportSuccess();
    void StartTeleportFailure();

    static const char* const kFailureMessage;

    static void describe(engine::TypeBuilder<ConfinedSpaceTeleporter>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine visit(bool gasRelease);
    bool busy() const;
    void moveOn();
    void showFailure();
    void setGas(bool on);
    void fadeOut();
    void fadeIn();
    void placeRig(const glm::vec3& at);

    // A second start while a visit runs would take the inside spot for home.
    engine::RoutineHandle visit_;
};
