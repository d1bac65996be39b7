#pragma once
// The learning-management reporter, which survives scene loads; for now the quiz counts it carries.
#include "engine/core/Component.h"
#include "scenario/assessment/AssessmentHooks.h"

namespace engine {
template <class T> class TypeBuilder;
}

class LMSReporter : public engine::Component, public QuizScoreReceiver {
public:
    int quizMax = 0;   // questions of the last quiz
    int quizScore = 0; // right answers of the last quiz

    void SetQuizCounts(int questions, int right) override;

    static void describe(engine::TypeBuilder<LMSReporter>& t);
};
