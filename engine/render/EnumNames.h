#pragma once
// Shorthand for the name tables of EnumTraits specialisations.
#include <utility>
#include <vector>

namespace engine {
template <class E> using EnumNameList = std::vector<std::pair<const char*, E>>;
} // namespace engine
