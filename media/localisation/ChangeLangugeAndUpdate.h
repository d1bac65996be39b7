#pragma once
// A scene control that switches the language behind a fade: out, the switch, and in again.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}

class Fader;
class LocalizationManager;

class ChangeLangugeAndUpdate : public engine::Component {
public:
    engine::Ref<LocalizationManager> localizationManager;
    engine::Ref<Fader> fader;

    void StartFadeAndChangeLanguage(std::string language);

    static void describe(engine::TypeBuilder<ChangeLangugeAndUpdate>& t);

protected:
    void start() override;

private:
    engine::Routine fadeAndChange(std::string language);
};
