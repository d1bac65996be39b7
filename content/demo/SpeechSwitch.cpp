/*
 * Writes the speech option into the settings and, when speech goes on, restarts the reader on the
 * current phase's panel. Both public operations run through set.
 */
#include "content/demo/SpeechSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "media/speech/TextToSpeech.h"
#include "platform/settings/SettingsManager.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

void SpeechSwitch::TurnOnSpeech() {
    set(true);
}

void SpeechSwitch::TurnOffSpeech() {
    set(false);
}

void SpeechSwitch::set(bool on) {
    engine::SceneObject* holder = world().findObject("DynamicScenerioBuilder");
    auto* driver = holder ? holder->getComponent<DynamicScenarioBuilder>() : nullptr;
    // The driver's own settings come first; without a driver, or with none set on it, the world is
    // searched for a SettingsManager.
    SettingsManager* settings = driver && driver->settingsManager ? driver->settingsManager.get()
                                                                  : world().findFirst<SettingsManager>(true);
    if (!settings) {
        world().log().error("Speech switch: there are no settings to change");
        return;
    }
    settings->localData.textToSpeechEnabled = on;
    world().log().info(on ? "Speech switched on" : "Speech switched off");
    // Switching off ends here: the setting is changed and the reader is left untouched.
    if (!on || !driver) return;
    const int current = driver->currentPhaseIndex;
    // An index below 0 or past the last phase means there is no panel to restart; the setting
    // stays changed all the same.
    if (current < 0 || current >= static_cast<int>(driver->phaseList.size())) return;
    engine::SceneObject* panel = driver->phaseList[current].instantiatedPanel.get();
    if (auto* reader = panel ? panel->getComponent<TextToSpeech>() : nullptr) reader->Restart();
}

void SpeechSwitch::describe(engine::TypeBuilder<SpeechSwitch>& t) {
    t.base<engine::Component>();
    t.op("TurnOnSpeech", &SpeechSwitch::TurnOnSpeech).op("TurnOffSpeech", &SpeechSwitch::TurnOffSpeech);
}
