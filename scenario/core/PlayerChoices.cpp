/*
 * Ties each member of a choice to a fixed name in the engine's type builder, so described data can
 * reach it.
 */
#include "scenario/core/PlayerChoices.h"

#include "engine/core/TypeBuilder.h"

void PlayerChoices::describe(engine::TypeBuilder<PlayerChoices>& t) {
    t.field("question", &PlayerChoices::question);
    t.field("runOnComplete", &PlayerChoices::runOnComplete);
    t.field("onComplete", &PlayerChoices::onComplete);
    t.field("onSuccess", &PlayerChoices::onSuccess);
    t.field("onFail", &PlayerChoices::onFail);
}
