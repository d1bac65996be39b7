/*
 * Registers the catalogue's records first, then the store and the course handler as components,
 * each under its class name as a string.
 */
#include "platform/catalogue/CatalogueTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "platform/catalogue/DataManager.h"

void registerCatalogueTypes() {
    using engine::registerComponent;
    registerCatalogueRecords();
    registerComponent<DataManager>("DataManager");
    registerComponent<CourseContentHandler>("CourseContentHandler");
}
