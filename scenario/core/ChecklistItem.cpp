/*
 * Registers the two texts of a checklist line under their field names.
 */
#include "scenario/core/ChecklistItem.h"

#include "engine/core/TypeBuilder.h"

void ChecklistItem::describe(engine::TypeBuilder<ChecklistItem>& t) {
    t.field("itemHeading", &ChecklistItem::itemHeading);
    t.field("possibleDamage", &ChecklistItem::possibleDamage);
}
