#pragma once
// The free-move phase: the trainee walks by warp points against the scenario timer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

class ScenarioController;

class FreeMovePhase : public engine::Component {
public:
    engine::Ref<ScenarioController> scenarioController;
    engine::Ref<ScenarioController> ScenarioScript;
    int freeMoveTime = 60;
    std::string freeMoveStageLocalizationString;
    std::string freeMoveStageLocalizationKey;
    engine::SceneEvent<> FreeMoveTimerComplete;
    engine::SceneEvent<> FreeMovePhaseComplete;

    void StartFreeMove();
    void OnFreeMovePhaseComplete();
    void SetStageString(std::string newStageString);
    void ShowStageString();
    // Read by the scene localiser; the key field is never set, so this is always the first text.
    std::string FreeMoveStageLocalizationKey() const;

    static void describe(engine::TypeBuilder<FreeMovePhase>& t);

protected:
    void start() override;
};
