#pragma once
// A layout group that spreads its children evenly over a circular arc around its own position; the
// library's radial menu animates the arc from 0 to 360 degrees so its buttons fan out.
#include "engine/core/ValueTraits.h"
#include "engine/ui/Layout.h"

#include <utility>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}

enum class RadialLayoutStart { top = 0, left = 1, right = 2, bottom = 3 };

template <> struct engine::EnumTraits<RadialLayoutStart> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, RadialLayoutStart>>& names();
};

class RadialLayoutGroup : public engine::LayoutGroup {
public:
    RadialLayoutStart StartFrom = RadialLayoutStart::top;
    float Offset = 0.0f; // degrees added to every child's angle
    float Radius = 1.0f; // world units
    float Arc = 360.0f;  // degrees the children are spread over

    // Places every child (inactive ones too, each keeping its place) on the arc now. Only positions
    // change: rotations and sizes stay.
    void UpdateChildren();

    // The layout pass's calls for both axes place the children.
    void setLayout(int axis) override;

    static void describe(engine::TypeBuilder<RadialLayoutGroup>& t);
};
