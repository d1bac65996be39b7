#pragma once
// A demo module's way into the controller tutorial until the library offers it: prepares the selected
// module's bundles for the tutorial's return and fades to the scene "Tutorial".
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class TutorialShortcut : public engine::Component {
public:
    void StartTutorial();

    static void describe(engine::TypeBuilder<TutorialShortcut>& t);
};
