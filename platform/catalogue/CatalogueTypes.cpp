#include "platform/catalogue/CatalogueTypes.h"

#include "engine/core/TypeBuilder.h"

void registerCatalogueTypes() {}
