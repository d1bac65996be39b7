#pragma once
// The edges of the warp graph out of one point (or one landing of a floor change): the points shown
// on arrival here, the objects turned off, and a scene event raised.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

#include <vector>

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class WarpPointRoadmap : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> nearbyPoints;
    std::vector<engine::Ref<engine::SceneObject>> nearbyObjects;
    std::vector<engine::Ref<engine::SceneObject>> nearbyObjectsToTurnOff;
    engine::SceneEvent<> runWhenArrive;

    static void describe(engine::TypeBuilder<WarpPointRoadmap>& t);
};
