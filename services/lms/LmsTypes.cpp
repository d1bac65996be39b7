/*
 * Registers the learning-management reporter with the engine under its class name.
 */
#include "services/lms/LmsTypes.h"

#include "engine/core/TypeBuilder.h"
#include "services/lms/LMSReporter.h"

void registerLmsTypes() {
    engine::registerComponent<LMSReporter>("LMSReporter");
}
