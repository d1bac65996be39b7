#pragma once
// Moves the active laser to the hand whose trigger was pulled last: its pointer, beam, reticle and
// snap turn on, the other hand's off, and the platform's click relay pointed at it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/XRDevices.h"

#include <vector>

class AnalogRotate;
class MultiplatformSetup;
class MultiplatformInputObjectManager;

namespace engine {
class LineRenderer;
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

namespace Veyrig {
class LaserPointer;
}

class InputLaserSwitch : public engine::Component {
public:
    engine::Ref<AnalogRotate> leftRotateScript;
    engine::Ref<AnalogRotate> rightRotateScript;
    engine::Ref<Veyrig::LaserPointer> leftLaserPointerScript;
    engine::Ref<Veyrig::LaserPointer> rightLaserPointerScript;
    engine::Ref<engine::LineRenderer> leftLaser;
    engine::Ref<engine::LineRenderer> rightLaser;
    engine::Ref<engine::SceneObject> leftReticle;
    engine::Ref<engine::SceneObject> rightReticle;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    engine::Ref<MultiplatformInputObjectManager> miom;
    // The hand-held devices, by node, in the order the XR devices listed them.
    std::vector<engine::XRNode> inputDevices;

    static void describe(engine::TypeBuilder<InputLaserSwitch>& t);

protected:
    void start() override;
    void update() override;
    void validate(engine::Validation& v) override;

private:
    void ListHandDevices();
    void UseHand(bool left);
};
