#pragma once
// One line of a checklist phase: the part's name and what to look for. Phase records list them and
// the checklist runner shows them.
#include <string>

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

struct ChecklistItem {
    std::string itemHeading;
    std::string possibleDamage;

    static void describe(engine::TypeBuilder<ChecklistItem>& t);
};
