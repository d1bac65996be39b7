/*
 * Declares the family of platform containers that the set-up component holds by value and drives
 * through PlatformContainer pointers. The base supplies object switching and submit checks that
 * answer false, and each platform overrides the parts where it differs. The component must fill in
 * owner before it enables a container or polls its input, since world access and the gaze
 * subscription depend on it.
 */
#pragma once
// Per-platform groups of scene objects, with each platform's submit and release checks.
#include "engine/core/Object.h"
#include "engine/input/XRDevices.h"
#include "platform/platform_setup/PlatformHooks.h"

#include <utility>
#include <vector>

namespace engine {
// A declaration of the primary template is enough for the specialisation below.
template <class E> struct EnumTraits;
template <class T> class TypeBuilder;
class Component;
class SceneObject;
class World;
} // namespace engine

// The vendor runtime's button identifiers, as scene data names them.
template <> struct engine::EnumTraits<engine::XRButton> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, engine::XRButton>>& names();
};

class IPlatformContainerInterface {
public:
    virtual ~IPlatformContainerInterface() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

// Copying a container also copies owner, which would still name the component of the source.
struct PlatformContainer : IPlatformContainerInterface {
    // The first entry is the platform's player rig.
    std::vector<engine::Ref<engine::SceneObject>> m_PlatformObjects;

    void Enable() override;
    void Disable() override;
    // A platform that has no override therefore never reports a press through its container.
    virtual bool IsSubmitButtonPressed() { return false; }
    virtual bool IsSubmitButtonReleased() { return false; }

    // The first entry, or null.
    engine::SceneObject* playerRig() const;
    // The set-up component holding this container: gives the world and owns subscriptions.
    engine::Component* owner = nullptr;

    static void describe(engine::TypeBuilder<PlatformContainer>& t);
};

// Adds no press check of its own; on this platform MultiplatformSetup::platformInputCheck() asks
// the XR manager instead.
struct SteamVRPlatform : PlatformContainer {
    static void describe(engine::TypeBuilder<SteamVRPlatform>& t);
};

struct OculusRiftPlatform : PlatformContainer {
    // The right hand is the default; the field is registered, so scene data can select another
    // node.
    engine::XRNode xRNode = engine::XRNode::RightHand;
    bool IsSubmitButtonPressed() override;
    bool IsSubmitButtonReleased() override { return true; }
    static void describe(engine::TypeBuilder<OculusRiftPlatform>& t);
};

// Both buttons are registered fields, so the pair that counts as submit can be changed in data.
struct OculusGoPlatform : PlatformContainer {
    engine::XRButton m_SubmitButton = engine::XRButton::Trigger;
    engine::XRButton m_AlternateSubmitButton = engine::XRButton::Primary2DAxisClick;
    bool IsSubmitButtonPressed() override;
    static void describe(engine::TypeBuilder<OculusGoPlatform>& t);
};

struct OculusQuestPlatform : PlatformContainer {
    engine::XRNode xRNode = engine::XRNode::RightHand;
    bool IsSubmitButtonPressed() override;
    bool IsSubmitButtonReleased() override { return true; }
    static void describe(engine::TypeBuilder<OculusQuestPlatform>& t);
};

struct GoogleCardboardPlatform : PlatformContainer {
    engine::Ref<SelectionCompleteSource> m_SelectionRadial;
    engine::Ref<engine::SceneObject> m_MagicWindowController;
    // Set by RadialOnSelection() and cleared by IsSubmitButtonPressed(), which bridges the event
    // and the polling caller.
    bool m_IsRadialSelectionPressed = false;

    void Enable() override;
    bool IsSubmitButtonPressed() override;
    void RadialOnSelection() { m_IsRadialSelectionPressed = true; }

    static void describe(engine::TypeBuilder<GoogleCardboardPlatform>& t);
};

// Behaves exactly like its base; the separate type gives the set-up a second instance with its own
// object list and radial.
struct iOSCardboardPlatform : GoogleCardboardPlatform {
    static void describe(engine::TypeBuilder<iOSCardboardPlatform>& t);
};

// Inherits both checks unchanged, so submit and release are false here.
struct WebGLPlatform : PlatformContainer {
    static void describe(engine::TypeBuilder<WebGLPlatform>& t);
};
