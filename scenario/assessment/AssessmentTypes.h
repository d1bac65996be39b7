#pragma once
// Registers the quiz, menu, checklist, inspection and timer-renewal components (idempotent).
void registerAssessmentTypes();
