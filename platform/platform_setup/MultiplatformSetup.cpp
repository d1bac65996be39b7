/*
 * Turns the platform asset's choice into the running scene's state. Waking links the containers to
 * this component and runs InitApplication(), which resolves a settings record, picks a container
 * and fader from it, publishes the id string, makes the XR checker where needed, then disables the
 * other containers and enables the chosen one. Later input and fade calls rest on what that pass
 * left in m_AppPlatform, platformStringID, MPXRM and faderInUse, and they do nothing or answer
 * false when the reference they need is null. targetPlatformOf() lets other code read the asset's
 * platform without waiting for that pass.
 */
#include "platform/platform_setup/MultiplatformSetup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/XRDevices.h"
#include "engine/render/Screen.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformInputObjectManager.h"

using Platform = PlatformSettings::Platform;

void MultiplatformSetup::awake() {
    // The containers are value members, so the back pointer stays good for as long as they exist.
    for (PlatformContainer* c : std::initializer_list<PlatformContainer*>{
             &m_OculusGoPlatform, &m_OculusQuestPlatform, &m_OculusRiftPlatform, &m_SteamVRPlatform,
             &m_CardboardPlatform, &m_iOSCardboardPlatform, &m_WebGLPlatform})
        c->owner = this;
    // Must follow the loop above: enabling a Cardboard container subscribes through owner and
    // skips the subscription while owner is null.
    InitApplication();
    engine::Screen::of(world()).sleepTimeout = 0;
}

void MultiplatformSetup::start() {
    // Replaces any reference loaded from the registered field; a null result is tolerated by
    // ManagePlatformInput().
    m_InputObjectManager = world().findFirst<MultiplatformInputObjectManager>();
}

void MultiplatformSetup::onDestroy() {
    // Counterpart of publishPlatformId() in InitApplication(); both pass this, which identifies
    // the set-up concerned.
    withdrawPlatformId(world(), this);
}

void MultiplatformSetup::InitApplication() {
    PlatformSettings* settings = nullptr;
    if (m_DesiredPlatform) {
        // Comes before the lookup because it may change m_Platform and drop the cached record. In
        // the other order GetPlatformSettings() could return the record of the previous platform.
        m_DesiredPlatform->followWorldPlatform(world());
        settings = m_DesiredPlatform->GetPlatformSettings(&world());
    } else {
        world().log().error("MultiplatformSetup: no platform asset (m_DesiredPlatform) is set");
    }
    bool makeXRChecker = false;
    // Cleared first so that a repeated call that finds no settings, or a type outside the switch,
    // does not keep the container of an earlier call.
    m_AppPlatform = nullptr;
    if (settings) {
        world().log().info(platformName(settings->m_PlatformType));
        // The switch reads the record's own type, not the asset's m_Platform. A case that assigns
        // no fader leaves faderInUse as it was.
        switch (settings->m_PlatformType) {
        case Platform::SteamVR:
            m_AppPlatform = &m_SteamVRPlatform;
            faderInUse = xrFader;
            makeXRChecker = true;
            break;
        case Platform::Oculus_Rift:
            m_AppPlatform = &m_OculusRiftPlatform;
            faderInUse = xrFader;
            makeXRChecker = true;
            break;
        case Platform::Oculus_Go:
            m_AppPlatform = &m_OculusGoPlatform;
            break;
        case Platform::Oculus_Quest:
            m_AppPlatform = &m_OculusQuestPlatform;
            faderInUse = xrFader;
            makeXRChecker = true;
            break;
        case Platform::Cardboard:
            m_AppPlatform = &m_CardboardPlatform;
            faderInUse = cardboardFader;
            break;
        case Platform::WebGL:
            m_AppPlatform = &m_WebGLPlatform;
            faderInUse = webGLFader;
            break;
        case Platform::iOS:
            m_AppPlatform = &m_iOSCardboardPlatform;
            faderInUse = cardboardFader;
            break;
        }
    }
    // For example, a record of type Oculus_Quest gives "Quest", the spelling platformInputCheck()
    // compares against. Without a record the string is the same "NOPLATFORM" that
    // platformIdString() gives for a value outside the enumeration.
    platformStringID = settings ? platformIdString(settings->m_PlatformType) : "NOPLATFORM";
    publishPlatformId(world(), this, platformStringID);
    // A second call (the operation is callable from scene data) keeps the checker it made.
    if (makeXRChecker && !MPXRM) {
        // Stays empty when XRPrefab is null or when the copy merely lacks the component, so the
        // message below then has no suffix.
        std::string error;
        engine::SceneObject* copy =
            XRPrefab ? engine::instantiate(world(), *XRPrefab, nullptr, &error, sceneObject().scene())
                     : nullptr;
        // MPXRM is also a registered field, so a checker already wired in scene data means this
        // block is not entered and no prefab is instantiated.
        if (copy) MPXRM = copy->getComponent<MultiplatformXRManager>();
        if (!MPXRM)
            world().log().error("MultiplatformSetup: XRPrefab gives no MultiplatformXRManager" +
                                (error.empty() ? std::string() : ": " + error));
    }
    // Disabling comes before enabling so that an object listed in two containers ends up active.
    DisableAllOtherPlatforms(m_AppPlatform);
    if (m_AppPlatform) m_AppPlatform->Enable();
}

void MultiplatformSetup::DisableAllOtherPlatforms(PlatformContainer* excludedPlatform) {
    // With no chosen container nothing is disabled, so the scene keeps the active states it was
    // loaded with instead of losing every platform's objects.
    if (!excludedPlatform) {
        world().log().error("Excluded Platform (m_AppPlatform) is null!");
        return;
    }
    for (PlatformContainer* c : std::initializer_list<PlatformContainer*>{
             &m_OculusGoPlatform, &m_OculusQuestPlatform, &m_OculusRiftPlatform, &m_CardboardPlatform,
             &m_iOSCardboardPlatform, &m_WebGLPlatform, &m_SteamVRPlatform})
        if (c != excludedPlatform) c->Disable();
}

bool MultiplatformSetup::platformInputCheck() {
    // These three ids are the platforms for which InitApplication() sets makeXRChecker, so the two
    // lists must change together. Their presses come from MPXRM and not from the container's own
    // check; the other platforms ask their container.
    if (platformStringID == "Quest" || platformStringID == "Rift" || platformStringID == "SteamVR")
        return NewXRInputCheck();
    return m_AppPlatform && m_AppPlatform->IsSubmitButtonPressed();
}

bool MultiplatformSetup::NewXRInputCheck() {
    return MPXRM && MPXRM->IsSubmitButtonPressed();
}

bool MultiplatformSetup::PlatformReleaseCheck() {
    // Unlike the press check, this goes to the container on the XR platforms too.
    return m_AppPlatform && m_AppPlatform->IsSubmitButtonReleased();
}

void MultiplatformSetup::ManagePlatformInput() {
    if (interactivityEnabled && m_InputObjectManager) m_InputObjectManager->SendClickEvent();
}

void MultiplatformSetup::FadeOutAndLoadScene(std::string sceneName) {
    // The fader runs this one itself, whereas FadeOut() and FadeOutIn() hand back a routine that
    // has to be started here.
    if (faderInUse) faderInUse->FadeOutAndLoadScene(std::move(sceneName));
}

void MultiplatformSetup::FadeOutIn() {
    if (faderInUse) startRoutine(faderInUse->FadeOutIn());
}

void MultiplatformSetup::FadeOut() {
    if (faderInUse) startRoutine(faderInUse->FadeOut());
}

// m_AppPlatform is left out on purpose of lifetime: it is a raw pointer into this component, and
// InitApplication() works it out again on each run.
void MultiplatformSetup::describe(engine::TypeBuilder<MultiplatformSetup>& t) {
    t.base<engine::Component>();
    t.field("m_DesiredPlatform", &MultiplatformSetup::m_DesiredPlatform);
    t.field("m_OculusGoPlatform", &MultiplatformSetup::m_OculusGoPlatform);
    t.field("m_OculusQuestPlatform", &MultiplatformSetup::m_OculusQuestPlatform);
    t.field("m_OculusRiftPlatform", &MultiplatformSetup::m_OculusRiftPlatform);
    t.field("m_SteamVRPlatform", &MultiplatformSetup::m_SteamVRPlatform);
    t.field("m_CardboardPlatform", &MultiplatformSetup::m_CardboardPlatform);
    t.field("m_iOSCardboardPlatform", &MultiplatformSetup::m_iOSCardboardPlatform);
    t.field("m_WebGLPlatform", &MultiplatformSetup::m_WebGLPlatform);
    t.field("XRPrefab", &MultiplatformSetup::XRPrefab);
    t.field("MPXRM", &MultiplatformSetup::MPXRM);
    t.field("m_InputObjectManager", &MultiplatformSetup::m_InputObjectManager);
    t.field("XRCameraRigPrefab", &MultiplatformSetup::XRCameraRigPrefab);
    t.field("CameraSpawnTransform", &MultiplatformSetup::CameraSpawnTransform);
    t.field("platformStringID", &MultiplatformSetup::platformStringID);
    t.field("interactivityEnabled", &MultiplatformSetup::interactivityEnabled);
    t.field("xrFader", &MultiplatformSetup::xrFader);
    t.field("cardboardFader", &MultiplatformSetup::cardboardFader);
    t.field("webGLFader", &MultiplatformSetup::webGLFader);
    t.field("faderInUse", &MultiplatformSetup::faderInUse);
    t.op("InitApplication", &MultiplatformSetup::InitApplication);
    t.op("platformInputCheck", &MultiplatformSetup::platformInputCheck);
    t.op("NewXRInputCheck", &MultiplatformSetup::NewXRInputCheck);
    t.op("PlatformReleaseCheck", &MultiplatformSetup::PlatformReleaseCheck);
    t.op("ManagePlatformInput", &MultiplatformSetup::ManagePlatformInput);
    t.op("FadeOutAndLoadScene", &MultiplatformSetup::FadeOutAndLoadScene);
    t.op("FadeOutIn", &MultiplatformSetup::FadeOutIn);
    t.op("FadeOut", &MultiplatformSetup::FadeOut);
}

bool MultiplatformXRManager::IsSubmitButtonPressed() {
    auto& xr = engine::xrDevices(world());
    // Looks at the devices of the whole list, so either hand can submit, while the Rift and Quest
    // containers read a single node. An empty list gives false.
    for (const engine::XRDeviceState* d : xr.devicesWithCharacteristics(engine::XRCharacteristics::None))
        if (d->button(engine::XRButton::Trigger)) return true;
    return false;
}

void MultiplatformXRManager::describe(engine::TypeBuilder<MultiplatformXRManager>& t) {
    t.base<engine::Component>();
    t.op("IsSubmitButtonPressed", &MultiplatformXRManager::IsSubmitButtonPressed);
}

bool targetPlatformOf(const MultiplatformSetup* setup, engine::World& world, Platform& out) {
    // On false, out is left untouched, so the caller must not read it unless it set a value
    // beforehand.
    if (!setup || !setup->m_DesiredPlatform) return false;
    // The wiring may awake before the set-up does; the world's platform must hold for both.
    setup->m_DesiredPlatform->followWorldPlatform(world);
    out = setup->m_DesiredPlatform->m_Platform;
    return true;
}
