/*
 * Keeps one platform manager per world and passes kit errors on to subscribers. The static
 * functions take a world and read its KitState, so callers need no manager object at hand. awake
 * claims the instance slot and then prunes the scene, and update marks the user as present.
 */
#include "platform/input_kit/PlatformManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace {
// Held in the world's store, not in the manager, so each world has its own state and handlers can
// subscribe without going through a manager object.
struct KitState {
    engine::Ref<Veyrig::PlatformManager> instance;
    bool userPresent = false;
    engine::CallbackList<const void*, const Veyrig::ErrorArgs&> errorOccurred;
};
} // namespace

const std::vector<std::pair<const char*, Veyrig::Platform>>& engine::EnumTraits<Veyrig::Platform>::names() {
    using P = Veyrig::Platform;
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::pair<const char*, P>> n{
        {"GearVR", P::GearVR}, {"Daydream", P::Daydream}, {"Cardboard", P::Cardboard}};
    return n;
}

namespace Veyrig {

PlatformManager* PlatformManager::Instance(engine::World& world) {
    return world.store<KitState>().instance.get();
}

bool PlatformManager::IsUserPresent(engine::World& world) {
    return world.store<KitState>().userPresent;
}

engine::CallbackList<const void*, const ErrorArgs&>& PlatformManager::ErrorOccurred(engine::World& world) {
    return world.store<KitState>().errorOccurred;
}

void PlatformManager::ErrorHandler(engine::World& world, const void* sender, int errorCode,
                                   const std::string& message) {
    // Logged before the handlers run, so the error's line precedes whatever they log. A message
    // "Denied." with code 3 gives "Denied. Error code: 3".
    world.log().info(message + " Error code: " + std::to_string(errorCode));
    ErrorOccurred(world).invoke(sender, ErrorArgs{errorCode, message});
}

void PlatformManager::awake() {
    auto& state = world().store<KitState>();
    // The first manager keeps the slot. A later one destroys itself and returns before the lists
    // below, so its own object lists are not acted on.
    if (state.instance && state.instance.get() != this) {
        world().destroy(*this);
        return;
    }
    state.instance = this;
    // The objects of the kit's other platforms go, in this order: with Cardboard current, Gear VR's
    // then Daydream's.
    const std::pair<Platform, std::vector<engine::Ref<engine::SceneObject>>*> lists[] = {
        {Platform::GearVR, &gearVROnlyObjects},
        {Platform::Daydream, &daydreamOnlyObjects},
        {Platform::Cardboard, &cardboardOnlyObjects}};
    for (auto& [platform, list] : lists) {
        // The current platform's list is left alone; in the others, empty references are skipped.
        if (platform == CurrentPlatform()) continue;
        for (auto& object : *list)
            if (object) world().destroy(*object);
    }
}

void PlatformManager::update() {
    // Presence means just that a frame has run: no sensor is read, and nothing here sets the flag
    // back to false.
    world().store<KitState>().userPresent = true;
}

void PlatformManager::describe(engine::TypeBuilder<PlatformManager>& t) {
    t.base<engine::Component>();
    t.field("gearVROnlyObjects", &PlatformManager::gearVROnlyObjects);
    t.field("daydreamOnlyObjects", &PlatformManager::daydreamOnlyObjects);
    t.field("cardboardOnlyObjects", &PlatformManager::cardboardOnlyObjects);
}

void PermissionRequester::describe(engine::TypeBuilder<PermissionRequester>& t) {
    t.base<engine::Component>();
    t.field("initializationErrorCode", &PermissionRequester::initializationErrorCode);
    t.field("permissionDeniedErrorCode", &PermissionRequester::permissionDeniedErrorCode);
    t.field("autoRequest", &PermissionRequester::autoRequest);
    t.field("permissionList", &PermissionRequester::permissionList);
}

} // namespace Veyrig
