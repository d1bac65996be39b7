#include "media/localisation/LocalizationManager.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

engine::Routine LocalizationManager::SetLanguage(Language language) {
    world().log().info("SetLanguage " + language.languageName);
    co_return;
}

void LocalizationManager::describe(engine::TypeBuilder<LocalizationManager>&) {}
