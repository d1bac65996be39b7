#include "platform/catalogue/CatalogueTypes.h"

#include "engine/core/TypeBuilder.h"
#include "library/controllers/LibraryController.h"
#include "library/controllers/SSLibraryController.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "platform/catalogue/DataManager.h"
#include "services/accounts/LoginHolder.h"

void registerCatalogueTypes() {
    using engine::registerComponent;
    registerCatalogueRecords();
    registerComponent<DataManager>("DataManager");
    registerComponent<CourseContentHandler>("CourseContentHandler");
    // The library and account classes the store and the downloads reach, until their own
    // subsystems register them (registration is idempotent).
    registerComponent<LibraryController>("LibraryController");
    registerComponent<SSLibraryController>("SSLibraryController");
    registerComponent<LoginHolder>("LoginHolder");
}
