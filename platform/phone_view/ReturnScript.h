#pragma once
// Takes the trainee back from a module to where it was started from: the launch-code screen or the
// library, by platform and by whether a launch code led there.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}

class DataManager;
class Fader;
class MultiplatformSetup;

class ReturnScript : public engine::Component {
public:
    // The scene the phone sign-in and the phone return both load.
    static constexpr const char* kPhoneLibraryScene = "Library 2D";

    engine::Ref<DataManager> dataManager;
    engine::Ref<MultiplatformSetup> multiPlatformSetup;
    engine::Ref<Fader> fader;

    // Starts the fade-out and, in the same call, loads the return scene (none in the browser build).
    void ReturnToLaunchPoint();
    // The scene a return loads on a platform; empty when it loads none.
    static std::string ReturnScene(const std::string& platform, bool cameFromLaunchCode);

    static void describe(engine::TypeBuilder<ReturnScript>& t);

protected:
    void awake() override;
};
