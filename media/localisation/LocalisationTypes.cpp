/*
 * Registers the catalogue's records and then the five localisation components, each under its
 * class name as text. That text is the name the component is registered by, so renaming a class
 * here does not require changing it.
 */
#include "media/localisation/LocalisationTypes.h"

#include "engine/core/TypeBuilder.h"
#include "media/localisation/ChangeLangugeAndUpdate.h"
#include "media/localisation/DSBLocalizer.h"
#include "media/localisation/LocalizationManager.h"
#include "media/localisation/LocalizedObject.h"
#include "platform/catalogue/CatalogueRecords.h"

void registerLocalisationTypes() {
    registerCatalogueRecords();
    engine::registerComponent<LocalizationManager>("LocalizationManager");
    engine::registerComponent<LocalizedObject>("LocalizedObject");
    engine::registerComponent<LocalizedDynamicObject>("LocalizedDynamicObject");
    engine::registerComponent<ChangeLangugeAndUpdate>("ChangeLangugeAndUpdate");
    engine::registerComponent<DSBLocalizer>("DSBLocalizer");
}
