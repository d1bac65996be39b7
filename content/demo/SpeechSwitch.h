#pragma once
// A demo helper standing in for the accessibility settings' speech switch until they exist: sets the
// settings record's speech option and has the current phase panel's reader start again, as switching
// speech on does.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

class SpeechSwitch : public engine::Component {
public:
    void TurnOnSpeech();
    void TurnOffSpeech();

    static void describe(engine::TypeBuilder<SpeechSwitch>& t);

private:
    void set(bool on);
};
