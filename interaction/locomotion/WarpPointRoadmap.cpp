/*
 * Registers three object lists and an arrival event under their member names; the component is
 * plain data that other code must act on.
 */
#include "interaction/locomotion/WarpPointRoadmap.h"

#include "engine/core/TypeBuilder.h"

void WarpPointRoadmap::describe(engine::TypeBuilder<WarpPointRoadmap>& t) {
    t.base<engine::Component>();
    t.field("nearbyPoints", &WarpPointRoadmap::nearbyPoints);
    t.field("nearbyObjects", &WarpPointRoadmap::nearbyObjects);
    t.field("nearbyObjectsToTurnOff", &WarpPointRoadmap::nearbyObjectsToTurnOff);
    t.field("runWhenArrive", &WarpPointRoadmap::runWhenArrive);
}
