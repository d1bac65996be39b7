#pragma once
// Narration in the trainee's language: a scene event calls PlayAudio, which waits for the scene's
// localisation to end (the scene pass replaces the file name with the chosen language's), fetches the
// audio file into the data folder's "Localization/" when missing, pauses, plays it on the object's
// audio source and raises AudioComplete when it has finished.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}

class NarrativePhase : public engine::Component {
public:
    std::string narrativeFileLocalizationString;
    std::string narrativeFileLocalizationKey;
    engine::SceneEvent<> AudioComplete;
    bool pauseAtAudioStart = true;
    float pauseDuration = 5.0f;

    // ":Script: " and the file name as authored, made on first read and kept.
    std::string NarrativeFileLocalizationKey();
    // A second call replaces the narration in progress, which then raises nothing.
    void PlayAudio();
    engine::Routine PlayLocalizedAudio();

    static void describe(engine::TypeBuilder<NarrativePhase>& t);

protected:
    void validate(engine::Validation& v) override;

private:
    engine::RoutineHandle playing_;
};
