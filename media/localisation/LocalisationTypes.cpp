#include "media/localisation/LocalisationTypes.h"

#include "engine/core/TypeBuilder.h"
#include "media/localisation/DSBLocalizer.h"

void registerLocalisationTypes() {
    engine::registerComponent<DSBLocalizer>("DSBLocalizer");
}
