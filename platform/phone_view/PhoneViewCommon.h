#pragma once
// What the phone-view components share: the active scene's name, the text forms they log, and the
// content a phone choice or the launch button starts (the launch code's, or the library's module).
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class Component;
class World;
} // namespace engine

class DataManager;

inline constexpr const char* kToggleStereoScene = "ToggleStereo";
inline constexpr const char* kVid360LaunchCodeScene = "Vid360LaunchCode";

std::string activeSceneName(engine::World& world);
// "Name (Type)", or "null" for none.
std::string textForm(const engine::Component* component);
// Degrees as the log shows them: at most seven significant digits, so 29.999998 reads 30.
std::string degreesText(float degrees);

// What the store holds to play: the launch code's content when the module came with a launch code,
// else the module selected in the library.
enum class PendingContent { None, LaunchCode, LibraryModule };
PendingContent pendingContent(const DataManager& store);

// Fades out the scene's first fader, waits 2 s and loads the launch code's content: the scene
// "Vid360LaunchCode" for a 360-degree video, else the scene the launch code names.
engine::Routine LoadLaunchCodeContent(engine::World* world);
