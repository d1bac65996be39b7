#pragma once
// Opacity and reach of the panel groups the floor-plan view and its prompt fade; a missing group is
// skipped.
#include "engine/ui/Canvas.h"

inline void setGroupAlpha(engine::CanvasGroup* group, float alpha) {
    if (group) group->alpha = alpha;
}

// Interactable and catching the pointer, or neither.
inline void setGroupReach(engine::CanvasGroup* group, bool on) {
    if (!group) return;
    group->interactable = on;
    group->blocksRaycasts = on;
}
