#pragma once
// The click relay (one select click to the current platform's pointer) and two small rig helpers.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/platform_setup/PlatformHooks.h"

namespace engine {
template <class T> class TypeBuilder;
}
class MultiplatformSetup;

class MultiplatformInputObjectManager : public engine::Component {
public:
    engine::Ref<MultiplatformSetup> m_MuliplatformSetup;
    // The platforms' laser pointers and the desktop camera.
    engine::Ref<PointerClickTarget> m_RiftPointer;
    engine::Ref<PointerClickTarget> m_SteamPointer;
    engine::Ref<PointerClickTarget> streetViewCamera;
    engine::Ref<PointerClickTarget> m_GoPointer;
    engine::Ref<PointerClickTarget> m_QuestPointer;
    engine::Ref<PointerClickTarget> m_CardboardPointer;

    void SendClickEvent();

    static void describe(engine::TypeBuilder<MultiplatformInputObjectManager>& t);
};

// Whether the mouse lies inside the window, its outermost pixels counting as outside.
class WebGLMouseChecker : public engine::Component {
public:
    bool MouseScreenCheck();
    static void describe(engine::TypeBuilder<WebGLMouseChecker>& t);
};

// A marker without behaviour.
class MultiplatformControllerSetup : public engine::Component {
public:
    static void describe(engine::TypeBuilder<MultiplatformControllerSetup>& t);

protected:
    void awake() override;
};
