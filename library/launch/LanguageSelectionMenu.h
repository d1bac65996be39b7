#pragma once
// The language selection scene: one button per language the catalogue offers. A choice becomes the
// catalogue's current language, is saved with the catalogue and handed to the language manager, and
// the start-up goes on to the scene the launch scene's next-scene choice gives.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/catalogue/CatalogueRecords.h"

#include <string>

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class LanguageSelectionMenu : public engine::Component {
public:
    // An inactive row with a button and a label; each language gets a copy under buttonsParent.
    engine::Ref<engine::SceneObject> buttonTemplate;
    engine::Ref<engine::SceneObject> buttonsParent;

    // Makes language the current one, saves the catalogue and loads the next scene; a second choice
    // while that load is pending is ignored.
    void ChooseLanguage(const Language& language);

    static void describe(engine::TypeBuilder<LanguageSelectionMenu>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine MakeButtons();
    bool chosen_ = false;
};
