#pragma once
// One choice of a choice-menu phase: its question and what finishing it runs. Phase records list
// them and the choice menu plays them.
#include "engine/core/ValueTraits.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/core/RecordEvent.h"

#include <memory>

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

struct PlayerChoices {
    std::shared_ptr<Question> question;
    bool runOnComplete = false;
    RecordEvent onComplete;
    RecordEvent onSuccess;
    RecordEvent onFail;

    static void describe(engine::TypeBuilder<PlayerChoices>& t);
};
