#pragma once
// A rope drawn as a straight line between two points, redrawn every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class LineRenderer;
class SceneObject;
} // namespace engine

class LinearRope : public engine::Component {
public:
    engine::Ref<engine::SceneObject> ropeStart;
    engine::Ref<engine::SceneObject> ropeEnd;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<glm::vec3> positions = std::vector<glm::vec3>(2);

    static void describe(engine::TypeBuilder<LinearRope>& t);

protected:
    void start() override;
    // After the frame's motion, so the line meets both ends where they are drawn.
    void lateUpdate() override;
    void validate(engine::Validation& v) override;
};
