/*
 * Stores the counts of the latest quiz, overwriting those of the one before, and exposes both as
 * fields.
 */
#include "services/lms/LMSReporter.h"

#include "engine/core/TypeBuilder.h"

void LMSReporter::SetQuizCounts(int questions, int right) {
    quizMax = questions;
    quizScore = right;
}

void LMSReporter::describe(engine::TypeBuilder<LMSReporter>& t) {
    t.base<engine::Component>();
    t.field("quizMax", &LMSReporter::quizMax);
    t.field("quizScore", &LMSReporter::quizScore);
}
