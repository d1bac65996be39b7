#include "scenario/assessment/AssessmentTypes.h"

#include "engine/core/TypeBuilder.h"

void registerAssessmentTypes() {}
