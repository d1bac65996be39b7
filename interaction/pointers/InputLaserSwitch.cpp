/*
 * Reads the triggers of the hand-held XR devices each frame and gives the laser to the hand whose
 * trigger is down. The scene's set-up and click relay are looked up in start, then the device list
 * is filled and update polls it. A pulled trigger leads to UseHand, which switches both hands
 * together, so the two sides do not drift apart. Until a first trigger is read, the state set in
 * the scene stands.
 */
#include "interaction/pointers/InputLaserSwitch.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "interaction/pointers/AnalogRotate.h"
#include "interaction/pointers/LaserPointer.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"
#include "platform/platform_setup/MultiplatformSetup.h"

using engine::XRCharacteristics;

void InputLaserSwitch::start() {
    // A rig template cannot point outside itself: the scene's set-up and relay are found by type
    // when the scene does not name them.
    if (!multiplatformSetup.get()) multiplatformSetup = world().findFirst<MultiplatformSetup>();
    if (!miom.get()) miom = world().findFirst<MultiplatformInputObjectManager>();
    ListHandDevices();
}

void InputLaserSwitch::update() {
    // Refilled only while empty: a controller that connects after another was found is not seen.
    if (inputDevices.empty()) ListHandDevices();
    auto& xr = engine::xrDevices(world());
    // The trigger is read as held, not as newly pressed, so UseHand runs again each frame while it
    // is down and writes the same values. With both triggers down, both calls run in list order
    // and the later device in the list keeps the laser.
    for (engine::XRNode node : inputDevices) {
        const engine::XRDeviceState& d = xr.device(node);
        if (!d.connected || !d.button(engine::XRButton::Trigger)) continue;
        if (engine::hasAll(d.characteristics, XRCharacteristics::Left))
            UseHand(true);
        else if (engine::hasAll(d.characteristics, XRCharacteristics::Right))
            UseHand(false);
    }
}

void InputLaserSwitch::ListHandDevices() {
    // Nodes are kept rather than device pointers, so that update looks up the current state of
    // each device every frame.
    inputDevices.clear();
    for (const engine::XRDeviceState* d :
         engine::xrDevices(world()).devicesWithCharacteristics(XRCharacteristics::HeldInHand))
        inputDevices.push_back(d->node);
}

// Here on is the chosen hand's pointer and off the other's; either may be null, as may the beams,
// reticles and turn scripts, so each is tested before use. UseHand(true) also moves the Quest
// platform's node to the left hand.
void InputLaserSwitch::UseHand(bool left) {
    Veyrig::LaserPointer* on = (left ? leftLaserPointerScript : rightLaserPointerScript).get();
    Veyrig::LaserPointer* off = (left ? rightLaserPointerScript : leftLaserPointerScript).get();
    if (auto* setup = multiplatformSetup.get())
        setup->m_OculusQuestPlatform.xRNode = left ? engine::XRNode::LeftHand : engine::XRNode::RightHand;
    if (off) off->setEnabled(false);
    if (on) on->setEnabled(true);
    if (auto* m = miom.get()) {
        // Both platforms' pointer slots get the same pointer, so the relay follows the hand on
        // either one.
        m->m_QuestPointer = on;
        m->m_RiftPointer = on;
    }
    if (auto* beam = (left ? leftLaser : rightLaser).get()) beam->setEnabled(true);
    if (on) on->inputAllowed = true;
    if (auto* r = (left ? leftReticle : rightReticle).get()) r->setActive(true);
    if (auto* turn = (left ? leftRotateScript : rightRotateScript).get()) turn->allowTurn = true;
    if (auto* beam = (left ? rightLaser : leftLaser).get()) beam->setEnabled(false);
    // Disabling the component stops its update, but its raycast can also be called directly; the
    // cleared flag still keeps such a call from submitting a new click.
    if (off) off->inputAllowed = false;
    if (auto* r = (left ? rightReticle : leftReticle).get()) r->setActive(false);
    if (auto* turn = (left ? rightRotateScript : leftRotateScript).get()) turn->allowTurn = false;
}

void InputLaserSwitch::validate(engine::Validation& v) {
    // Only the two pointers are required. The other references are optional or looked up in start.
    if (!leftLaserPointerScript.get()) v.fail("leftLaserPointerScript", "is required");
    if (!rightLaserPointerScript.get()) v.fail("rightLaserPointerScript", "is required");
}

void InputLaserSwitch::describe(engine::TypeBuilder<InputLaserSwitch>& t) {
    t.base<engine::Component>();
    t.field("leftRotateScript", &InputLaserSwitch::leftRotateScript);
    t.field("rightRotateScript", &InputLaserSwitch::rightRotateScript);
    t.field("leftLaserPointerScript", &InputLaserSwitch::leftLaserPointerScript);
    t.field("rightLaserPointerScript", &InputLaserSwitch::rightLaserPointerScript);
    t.field("leftLaser", &InputLaserSwitch::leftLaser);
    t.field("rightLaser", &InputLaserSwitch::rightLaser);
    t.field("leftReticle", &InputLaserSwitch::leftReticle);
    t.field("rightReticle", &InputLaserSwitch::rightReticle);
    t.field("multiplatformSetup", &InputLaserSwitch::multiplatformSetup);
    t.field("miom", &InputLaserSwitch::miom);
}
