#include "interaction/fades/FadeTimerTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/fades/Fader.h"
#include "scenario/assessment/ScenarioTimer.h"

void registerFadeTimerTypes() {
    engine::registerComponent<Fader>("Fader");
    engine::registerComponent<ScenarioTimer>("ScenarioTimer");
}
