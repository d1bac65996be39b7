#pragma once
// The learning-management reporter, which survives scene loads; for now the quiz counts it carries.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

class LMSReporter : public engine::Component {
public:
    int quizMax = 0;   // questions of the last quiz
    int quizScore = 0; // right answers of the last quiz

    static void describe(engine::TypeBuilder<LMSReporter>& t);
};
