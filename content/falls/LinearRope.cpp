/*
 * lateUpdate reads the world positions of both rope ends and hands them to the LineRenderer that
 * start found on the same object.
 */
#include "content/falls/LinearRope.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Renderers.h"

void LinearRope::validate(engine::Validation& v) {
    if (!ropeStart) v.fail("ropeStart", "is required");
    if (!ropeEnd) v.fail("ropeEnd", "is required");
    if (!getComponent<engine::LineRenderer>())
        v.fail("lineRenderer", "needs a LineRenderer on the rope's object");
}

void LinearRope::start() {
    lineRenderer = getComponent<engine::LineRenderer>();
}

void LinearRope::lateUpdate() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !ropeStart || !ropeEnd) return;
    positions[0] = ropeStart->transform().position();
    positions[1] = ropeEnd->transform().position();
    // The two points are world positions; taken as local ones, they would be shifted by the rope
    // object's own transform.
    line->useWorldSpace = true;
    line->setPositions(positions);
}

void LinearRope::describe(engine::TypeBuilder<LinearRope>& t) {
    t.base<engine::Component>();
    t.field("ropeStart", &LinearRope::ropeStart);
    t.field("ropeEnd", &LinearRope::ropeEnd);
}
