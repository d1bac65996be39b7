/*
 * Ties each library controller class to the string name under which the engine's component
 * registry knows it.
 */
#include "library/controllers/LibraryControllerTypes.h"

#include "engine/core/TypeBuilder.h"
#include "library/controllers/LibraryController.h"
#include "library/controllers/SSLibraryController.h"

void registerLibraryControllerTypes() {
    engine::registerComponent<LibraryController>("LibraryController");
    engine::registerComponent<SSLibraryController>("SSLibraryController");
}
