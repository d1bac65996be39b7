#pragma once
// The input kit's own platform layer, fixed to Cardboard here: the single manager removes the objects
// that belong only to the kit's other platforms, tells whether a user is present and relays kit
// errors as an event. The permission requester is the kit's permission step, which on Cardboard
// grants everything: it checks nothing, and nothing relies on it as a check.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
class World;
template <class T> class TypeBuilder;
template <class E> struct EnumTraits;
} // namespace engine

namespace Veyrig {

enum class Platform { GearVR = 0, Daydream = 1, Cardboard = 2 };

struct ErrorArgs {
    int code = 0;
    std::string message;
};

// Kit error codes.
inline constexpr int kPermissionRequestError = 2;
inline constexpr int kPermissionDenied = 3;

class PlatformManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> gearVROnlyObjects;
    std::vector<engine::Ref<engine::SceneObject>> daydreamOnlyObjects;
    std::vector<engine::Ref<engine::SceneObject>> cardboardOnlyObjects;

    static PlatformManager* Instance(engine::World& world);
    static Platform CurrentPlatform() { return Platform::Cardboard; }
    // False until the manager has run a frame.
    static bool IsUserPresent(engine::World& world);
    // Kit errors, with their sender.
    static engine::CallbackList<const void*, const ErrorArgs&>& ErrorOccurred(engine::World& world);
    // Logs the error and raises ErrorOccurred.
    static void ErrorHandler(engine::World& world, const void* sender, int errorCode,
                             const std::string& message);

    static void describe(engine::TypeBuilder<PlatformManager>& t);

protected:
    void awake() override;
    void update() override;
};

class PermissionRequester : public engine::Component {
public:
    int initializationErrorCode = kPermissionRequestError;
    int permissionDeniedErrorCode = kPermissionDenied;
    bool autoRequest = false;
    std::vector<std::string> permissionList{"android.permission.READ_EXTERNAL_STORAGE"};

    bool CheckPermissions() const { return true; }
    void RequestPermissions() {}

    static void describe(engine::TypeBuilder<PermissionRequester>& t);
};

} // namespace Veyrig

template <> struct engine::EnumTraits<Veyrig::Platform> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Veyrig::Platform>>& names();
};
