#include "interaction/pointers/PointerTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/pointers/AlphaRaycastFilter.h"
#include "interaction/pointers/AnalogRotate.h"
#include "interaction/pointers/CanvasCollider.h"
#include "interaction/pointers/CollidableObject.h"
#include "interaction/pointers/ColliderDetection.h"
#include "interaction/pointers/FPSRaycaster.h"
#include "interaction/pointers/HandAdjust.h"
#include "interaction/pointers/InputLaserSwitch.h"
#include "interaction/pointers/InputManager.h"
#include "interaction/pointers/LaserPointer.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "interaction/pointers/VRStandaloneInput.h"
#include "interaction/pointers/newLaserPointer.h"

void registerPointerTypes() {
    engine::registerComponent<Veyrig::LaserPointerInteraction>("Veyrig.LaserPointerInteraction");
    engine::registerComponent<Veyrig::LaserPointer>("Veyrig.LaserPointer");
    engine::registerComponent<Veyrig::newLaserPointer>("Veyrig.newLaserPointer");
    engine::registerComponent<AnalogRotate>("AnalogRotate");
    engine::registerComponent<InputLaserSwitch>("InputLaserSwitch");
    engine::registerComponent<VRStandaloneInput>("VRStandaloneInput");
    engine::registerComponent<AlphaRaycastFilter>("AlphaRaycastFilter");
    engine::registerComponent<FPSRaycaster>("FPSRaycaster");
    engine::registerComponent<CanvasCollider>("CanvasCollider");
    engine::registerComponent<HandAdjust>("HandAdjust");
    engine::registerComponent<CollidableObject>("CollidableObject");
    engine::registerComponent<ColliderDetection>("ColliderDetection");
    engine::registerComponent<Veyrig::InputManager>("Veyrig.InputManager");
}
