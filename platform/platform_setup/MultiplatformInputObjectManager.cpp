/*
 * Relays a select click to the one pointer that fits the target platform, and tells whether the
 * mouse is inside the window. The relay keeps no state: each click works out the platform afresh,
 * so a changed set-up takes effect at the next click.
 */
#include "platform/platform_setup/MultiplatformInputObjectManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "platform/platform_setup/MultiplatformSetup.h"

using Platform = PlatformSettings::Platform;

void MultiplatformInputObjectManager::SendClickEvent() {
    Platform p{};
    // Without a known platform the click is dropped; p is used only after a true result.
    if (!targetPlatformOf(m_MuliplatformSetup.get(), world(), p)) return;
    PointerClickTarget* pointer = nullptr;
    // There is no default case, so a platform value without a case leaves pointer null and its
    // click goes nowhere. A new platform needs a case here as well as its reference and its field
    // in describe.
    switch (p) {
    case Platform::SteamVR:
        pointer = m_SteamPointer.get();
        break;
    case Platform::Oculus_Rift:
        pointer = m_RiftPointer.get();
        break;
    case Platform::Oculus_Go:
        pointer = m_GoPointer.get();
        break;
    case Platform::Oculus_Quest:
        pointer = m_QuestPointer.get();
        break;
    case Platform::Cardboard:
        pointer = m_CardboardPointer.get();
        break;
    case Platform::WebGL:
        // The browser click goes straight to the camera, which takes the place of a laser pointer,
        // and skips the common call at the end.
        if (streetViewCamera) streetViewCamera->SetObjectPointerClicked();
        return;
    case Platform::iOS:
        return;
    }
    // No fallback pointer: a click meant for no pointer of this platform goes nowhere.
    if (pointer) pointer->SetObjectPointerClicked();
}

void MultiplatformInputObjectManager::describe(engine::TypeBuilder<MultiplatformInputObjectManager>& t) {
    t.base<engine::Component>();
    t.field("m_MuliplatformSetup", &MultiplatformInputObjectManager::m_MuliplatformSetup);
    t.field("m_RiftPointer", &MultiplatformInputObjectManager::m_RiftPointer);
    t.field("m_SteamPointer", &MultiplatformInputObjectManager::m_SteamPointer);
    t.field("streetViewCamera", &MultiplatformInputObjectManager::streetViewCamera);
    t.field("m_GoPointer", &MultiplatformInputObjectManager::m_GoPointer);
    t.field("m_QuestPointer", &MultiplatformInputObjectManager::m_QuestPointer);
    t.field("m_CardboardPointer", &MultiplatformInputObjectManager::m_CardboardPointer);
    t.op("SendClickEvent", &MultiplatformInputObjectManager::SendClickEvent);
}

bool WebGLMouseChecker::MouseScreenCheck() {
    const glm::vec3 m = engine::input(world()).mousePosition();
    const engine::Screen& s = engine::Screen::of(world());
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // All four comparisons are strict. In a 1920 by 1080 window x must lie between 0 and 1919 and
    // y between 0 and 1079, so x = 1 is inside while 0 and 1919 are outside. A window with zero
    // width or height gives false for every position.
    return m.x > 0 && m.y > 0 && m.x < w - 1 && m.y < h - 1;
}

void WebGLMouseChecker::describe(engine::TypeBuilder<WebGLMouseChecker>& t) {
    t.base<engine::Component>();
    t.op("MouseScreenCheck", &WebGLMouseChecker::MouseScreenCheck);
}

void MultiplatformControllerSetup::awake() {
    (void)getComponent<engine::StandaloneInputModule>();
}

void MultiplatformControllerSetup::describe(engine::TypeBuilder<MultiplatformControllerSetup>& t) {
    t.base<engine::Component>();
}
