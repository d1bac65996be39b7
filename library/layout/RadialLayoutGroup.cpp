/*
 * Places children on an arc by turning a start direction, taken from the group's own axes, about
 * world Z and scaling it by Radius. The layout pass arrives through setLayout, other callers
 * directly through UpdateChildren.
 */
#include "library/layout/RadialLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

#include <glm/gtc/quaternion.hpp>

const std::vector<std::pair<const char*, RadialLayoutStart>>& engine::EnumTraits<RadialLayoutStart>::names() {
    static const std::vector<std::pair<const char*, RadialLayoutStart>> n = {
        {"top", RadialLayoutStart::top},
        {"left", RadialLayoutStart::left},
        {"right", RadialLayoutStart::right},
        {"bottom", RadialLayoutStart::bottom}};
    return n;
}

// The step is Arc / n, not Arc / (n - 1), so a full circle does not put the last child on the
// first. Four children with Arc 360 and Offset 0 stand at 0, 90, 180 and 270 degrees; with Arc 180
// they stand at 0, 45, 90 and 135.
void RadialLayoutGroup::UpdateChildren() {
    const auto& children = sceneObject().children();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    engine::Transform& self = transform();
    glm::vec3 start{0.0f};
    switch (StartFrom) {
    case RadialLayoutStart::top:
        start = self.up();
        break;
    case RadialLayoutStart::left:
        start = -self.right();
        break;
    case RadialLayoutStart::right:
        start = self.right();
        break;
    case RadialLayoutStart::bottom:
        start = -self.up();
        break;
    }
    const glm::vec3 centre = self.position();
    for (int i = 0; i < n; ++i) {
        // About the world Z axis, not the group's own forward: the arc lies in the group's plane
        // when the group faces along Z.
        const float degrees = Arc / static_cast<float>(n) * static_cast<float>(i) + Offset;
        const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
        children[i]->transform().setPosition(centre + (turn * start) * Radius);
    }
}

// The axis is ignored; a second call in the same pass gives the same positions, since they depend
// only on the group and the child's index.
void RadialLayoutGroup::setLayout(int) {
    UpdateChildren();
}

void RadialLayoutGroup::describe(engine::TypeBuilder<RadialLayoutGroup>& t) {
    t.base<engine::LayoutGroup>();
    t.field("StartFrom", &RadialLayoutGroup::StartFrom)
        .field("Offset", &RadialLayoutGroup::Offset)
        .field("Radius", &RadialLayoutGroup::Radius)
        .field("Arc", &RadialLayoutGroup::Arc)
        .op("UpdateChildren", &RadialLayoutGroup::UpdateChildren);
}
