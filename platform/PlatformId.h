#pragma once
// The platform id string of the scene's platform set-up ("Quest", "Cardboard", "WebGL", ...) and what
// kind of device an id names. Code outside the set-up reads the id here instead of reaching into it.
#include <string>
#include <string_view>

namespace engine {
class World;
}

// "Rift", "Quest", "Go" and "SteamVR": a headset with hand controllers.
bool isHeadset(std::string_view id);
// "Cardboard" and "iOS": a phone held in a viewer and steered by head gaze.
bool isPhoneViewer(std::string_view id);
// One image per eye: a headset or a phone viewer.
bool isStereo(std::string_view id);

// The id the scene's set-up published; empty while none has, "NOPLATFORM" when its platform asset
// named none.
const std::string& platformId(engine::World& world);
// The set-up publishes its id field when it starts the platform (readers then see that field as it
// changes) and withdraws it when it goes; a withdraw by another than the last publisher changes nothing.
void publishPlatformId(engine::World& world, const void* publisher, const std::string& idField);
void withdrawPlatformId(engine::World& world, const void* publisher);
