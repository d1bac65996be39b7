/*
 * Turns the camera's forward ray into enter, leave and press calls on interactive items. update()
 * casts the ray first and stores the item hit in m_CurrentInteractible, which the input handlers
 * use as their target. m_LastInteractible remembers who was last told Over(), so entering and
 * leaving are reported on change only. A completed dwell travels separately: the radial's event
 * sets a flag, and update() passes it to the platform set-up. Subscriptions made in onEnable() are
 * undone in onDisable().
 */
#include "interaction/gaze/VREyeRaycaster.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/gaze/Reticle.h"
#include "interaction/gaze/SelectionRadial.h"
#include "interaction/gaze/VRInput.h"
#include "interaction/gaze/VRInteractiveItem.h"
#include "platform/platform_setup/MultiplatformSetup.h"

void VREyeRaycaster::onEnable() {
    if (auto* in = m_VrInput.get()) {
        in->OnClick.add(this, &VREyeRaycaster::HandleClick);
        in->OnDoubleClick.add(this, &VREyeRaycaster::HandleDoubleClick);
        in->OnUp.add(this, &VREyeRaycaster::HandleUp);
        in->OnDown.add(this, &VREyeRaycaster::HandleDown);
    }
    // Replaces whatever radial the scene assigned with the one found on this object, if any.
    sRadial = getComponent<SelectionRadial>();
    if (auto* r = sRadial.get()) {
        r->OnSelectionComplete.add(this, &VREyeRaycaster::HandleSelectionComplete);
        // Kept apart from sRadial, a public field that may be reassigned, so onDisable()
        // unsubscribes from the very radial subscribed to here.
        m_SubscribedRadial = r;
    }
}

void VREyeRaycaster::onDisable() {
    if (auto* in = m_VrInput.get()) {
        in->OnClick.remove(this, &VREyeRaycaster::HandleClick);
        in->OnDoubleClick.remove(this, &VREyeRaycaster::HandleDoubleClick);
        in->OnUp.remove(this, &VREyeRaycaster::HandleUp);
        in->OnDown.remove(this, &VREyeRaycaster::HandleDown);
    }
    if (auto* r = m_SubscribedRadial.get())
        r->OnSelectionComplete.remove(this, &VREyeRaycaster::HandleSelectionComplete);
    m_SubscribedRadial = nullptr;
    // A completion not yet relayed is dropped, or it would cause a platform click after the next
    // enable.
    m_DwellCompleted = false;
    // The gaze is gone: the item looked at hears out and its dwell stops, so no adapter stays
    // subscribed to a fill that another pointer may complete later.
    if (m_CurrentInteractible.get() && sRadial.get()) sRadial->StopRadial();
    DeactiveLastInteractible();
    m_CurrentInteractible = nullptr;
}

void VREyeRaycaster::update() {
    EyeRaycast();
    // The platform click relay (the phone viewer's dwell-to-submit) runs once per completed fill:
    // called every frame it would click the platform pointer's target every frame, and on a held
    // trigger it would add a second click to the laser's own.
    if (auto* setup = m_MultiplatformSetup.get(); setup && m_DwellCompleted) {
        // Cleared before the platform check, so a completion that fails the check is discarded,
        // not retried on the next frame.
        m_DwellCompleted = false;
        if (setup->platformInputCheck()) setup->ManagePlatformInput();
    }
}

void VREyeRaycaster::EyeRaycast() {
    auto* cam = m_Camera.get();
    if (!cam) return;
    engine::Ray ray{cam->transform().position(), cam->transform().forward()};
    // m_ShowDebugRay: the engine has no debug-line drawing; the fields are kept for scene data.
    engine::RaycastHit hit;
    // The mask is inverted: 0 excludes nothing, while 8 excludes layer bit 3 alone. Trigger
    // colliders count as hits too.
    bool found = engine::physics(world()).raycast(ray, hit, m_RayLength, ~m_ExclusionLayers,
                                                  engine::QueryTriggers::Collide);
    VRInteractiveItem* item =
        found && hit.sceneObject ? hit.sceneObject->getComponent<VRInteractiveItem>() : nullptr;
    if (item) {
        // Set before Over(), so a listener that asks CurrentInteractible() gets the new item.
        m_CurrentInteractible = item;
        VRInteractiveItem* last = m_LastInteractible.get();
        if (item != last) {
            // The new item hears Over() before the old one hears Out(), so listeners shared by
            // both must not rely on the reverse order.
            item->Over();
            if (sRadial.get() && hit.sceneObject->compareTag("Panel")) {
                // ActivateRadial() returns early while a fill runs, so stopping first makes a move
                // between two panels restart from empty.
                sRadial->StopRadial();
                sRadial->ActivateRadial();
            }
            DeactiveLastInteractible();
        }
        m_LastInteractible = item;
        if (auto* r = m_Reticle.get()) r->SetPosition(hit);
        // Raised on every frame that the gaze rests on an item, not just on entry.
        OnRaycasthit.invoke(hit);
    } else {
        if (m_CurrentInteractible.get() && sRadial.get()) sRadial->StopRadial();
        DeactiveLastInteractible();
        m_CurrentInteractible = nullptr;
        if (auto* r = m_Reticle.get()) r->SetPosition();
    }
}

// Forgetting the item after Out() keeps a second call from notifying it again.
void VREyeRaycaster::DeactiveLastInteractible() {
    if (auto* last = m_LastInteractible.get()) last->Out();
    m_LastInteractible = nullptr;
}

void VREyeRaycaster::HandleUp() {
    if (auto* i = m_CurrentInteractible.get()) i->Up();
}

void VREyeRaycaster::HandleDown() {
    if (auto* i = m_CurrentInteractible.get()) i->Down();
}

void VREyeRaycaster::HandleClick() {
    if (auto* i = m_CurrentInteractible.get()) i->Click();
}

void VREyeRaycaster::HandleDoubleClick() {
    if (auto* i = m_CurrentInteractible.get()) i->DoubleClick();
}

void VREyeRaycaster::HandleSelectionComplete() {
    m_DwellCompleted = true;
}

void VREyeRaycaster::validate(engine::Validation& v) {
    if (!m_VrInput.get()) v.fail("m_VrInput", "is required");
}

void VREyeRaycaster::describe(engine::TypeBuilder<VREyeRaycaster>& t) {
    t.base<engine::Component>();
    t.field("sRadial", &VREyeRaycaster::sRadial);
    t.field("m_Camera", &VREyeRaycaster::m_Camera);
    t.field("m_ExclusionLayers", &VREyeRaycaster::m_ExclusionLayers);
    t.field("m_Reticle", &VREyeRaycaster::m_Reticle);
    t.field("m_VrInput", &VREyeRaycaster::m_VrInput);
    t.field("m_ShowDebugRay", &VREyeRaycaster::m_ShowDebugRay);
    t.field("m_DebugRayLength", &VREyeRaycaster::m_DebugRayLength);
    t.field("m_DebugRayDuration", &VREyeRaycaster::m_DebugRayDuration);
    t.field("m_RayLength", &VREyeRaycaster::m_RayLength);
    t.field("m_MultiplatformSetup", &VREyeRaycaster::m_MultiplatformSetup);
}
