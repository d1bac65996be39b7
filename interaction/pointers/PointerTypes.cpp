/*
 * Ties the pointer and input types to the text names they are registered under. A single function
 * makes the calls in one run, and each call pairs a C++ type with a quoted name. Components, plain
 * records and one asset type go through the same list, told apart by the function called and the
 * kind passed. The texts are independent of the C++ identifiers, so renaming a class leaves its
 * registered name as it was.
 */
#include "interaction/pointers/PointerTypes.h"

#include "engine/core/TypeBuilder.h"
#include "interaction/pointers/AlphaRaycastFilter.h"
#include "interaction/pointers/AnalogRotate.h"
#include "interaction/pointers/ArmModel.h"
#include "interaction/pointers/CanvasCollider.h"
#include "interaction/pointers/CollidableObject.h"
#include "interaction/pointers/ColliderDetection.h"
#include "interaction/pointers/ControlScheme.h"
#include "interaction/pointers/ControllerAnimationScript.h"
#include "interaction/pointers/DaydreamControllerVisual.h"
#include "interaction/pointers/EditorControllerInput.h"
#include "interaction/pointers/FPSRaycaster.h"
#include "interaction/pointers/HandAdjust.h"
#include "interaction/pointers/InputLaserSwitch.h"
#include "interaction/pointers/InputManager.h"
#include "interaction/pointers/InputManagerV2.h"
#include "interaction/pointers/LaserPointer.h"
#include "interaction/pointers/LaserPointerInteraction.h"
#include "interaction/pointers/OVRControllerTypeHandler.h"
#include "interaction/pointers/VRStandaloneInput.h"
#include "interaction/pointers/newLaserPointer.h"

void registerPointerTypes() {
    // Types inside the Veyrig namespace carry it in the text as a "Veyrig." prefix.
    engine::registerComponent<Veyrig::LaserPointerInteraction>("Veyrig.LaserPointerInteraction");
    engine::registerComponent<Veyrig::LaserPointer>("Veyrig.LaserPointer");
    engine::registerComponent<Veyrig::newLaserPointer>("Veyrig.newLaserPointer");
    // Types of the global namespace are registered under the bare class name, so the prefix must
    // not be added here for uniformity.
    engine::registerComponent<AnalogRotate>("AnalogRotate");
    engine::registerComponent<InputLaserSwitch>("InputLaserSwitch");
    engine::registerComponent<VRStandaloneInput>("VRStandaloneInput");
    engine::registerComponent<AlphaRaycastFilter>("AlphaRaycastFilter");
    engine::registerComponent<FPSRaycaster>("FPSRaycaster");
    engine::registerComponent<CanvasCollider>("CanvasCollider");
    engine::registerComponent<HandAdjust>("HandAdjust");
    engine::registerComponent<CollidableObject>("CollidableObject");
    engine::registerComponent<ColliderDetection>("ColliderDetection");
    // These are data types and not components, hence registerRecord.
    engine::registerRecord<Veyrig::GearVRTouchpad>("Veyrig.GearVRTouchpad");
    engine::registerRecord<Veyrig::GearVRTouchController>("Veyrig.GearVRTouchController");
    engine::registerRecord<Veyrig::DaydreamController>("Veyrig.DaydreamController");
    // Also a record, but passed with the Asset kind, which the three before it leave at the
    // default.
    engine::registerRecord<Veyrig::ControlScheme>("Veyrig.ControlScheme", engine::TypeKind::Asset);
    engine::registerComponent<Veyrig::EditorControllerInput>("Veyrig.EditorControllerInput");
    engine::registerComponent<Veyrig::InputManager>("Veyrig.InputManager");
    engine::registerComponent<Veyrig::OVRControllerTypeHandler>("Veyrig.OVRControllerTypeHandler");
    // Has no prefix, unlike InputManager two lines up, because this class is global.
    engine::registerComponent<InputManagerV2>("InputManagerV2");
    engine::registerComponent<Veyrig::ArmModel>("Veyrig.ArmModel");
    engine::registerComponent<Veyrig::DaydreamControllerVisual>("Veyrig.DaydreamControllerVisual");
    engine::registerComponent<ControllerAnimationScript>("ControllerAnimationScript");
}
