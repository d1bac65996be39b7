#pragma once
// The language manager, for now as far as the library reaches it: the language switch, which only
// notes the language asked for. The language list, dictionaries and translations come later.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "platform/catalogue/CatalogueRecords.h"

namespace engine {
template <class T> class TypeBuilder;
}

class LocalizationManager : public engine::Component {
public:
    // Only the language's name is used.
    engine::Routine SetLanguage(Language language);

    static void describe(engine::TypeBuilder<LocalizationManager>& t);
};
