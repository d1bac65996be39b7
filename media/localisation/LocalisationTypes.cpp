#include "media/localisation/LocalisationTypes.h"

#include "engine/core/TypeBuilder.h"
#include "media/localisation/DSBLocalizer.h"
#include "media/localisation/LocalizationManager.h"

void registerLocalisationTypes() {
    engine::registerComponent<DSBLocalizer>("DSBLocalizer");
    engine::registerComponent<LocalizationManager>("LocalizationManager");
}
