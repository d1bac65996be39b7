#pragma once
// The executable's run: start-up from the options, the frame loop and the exit status. Tests use
// it in-process as well as through the built program.
#include "app/CommandLine.h"
#include "app/ScriptedTrainee.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace vrs {

// Exit statuses of the executable.
enum ExitCode : int {
    kExitOk = 0,
    kExitScriptFailed = 1,
    kExitUsage = 2, // bad options, script or settings
    kExitScene = 3, // the scene or module is missing, its file was rejected or its download failed
};

// The scene played without --scene or --module: the launch scene, the start of the trainee's way.
inline constexpr const char* kDefaultScene = "Launch";
inline constexpr const char* kDemoScene = "Demo";

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Off for in-process tests that read the log through a capture.
    void setLogToStdout(bool on) { logToStdout_ = on; }

    // Builds the world, loads settings, the script and the scene. Start-up errors go to err; returns
    // the exit status when the run can't go on.
    std::optional<int> start(const CommandLine& options, std::ostream& err);
    // Runs frames until the application quits, the script ends or --max-seconds; the exit status.
    int run();

    engine::World& world() { return *world_; }
    ScriptedTrainee* trainee() { return trainee_.get(); }

    // Seams for modules that come later, set from their registration code.
    // --scene FILE:NAME for a file with this extension (".bundle"): registers the file's scenes with the
    // world's SceneManager, or returns false with an error.
    using SceneContainerOpener =
        std::function<bool(engine::World&, const std::filesystem::path& file, std::string& error)>;
    static void registerSceneContainer(const std::string& extension, SceneContainerOpener opener);
    // Writes the final frame for --screenshot; without one the run notes that nothing was written.
    using ScreenshotWriter =
        std::function<bool(engine::World&, const std::filesystem::path& file, std::string& error)>;
    static void setScreenshotWriter(ScreenshotWriter writer);

private:
    // Registers what --scene names and returns the scene name to play; error when it can't.
    std::optional<std::string> resolveScene(const std::string& option, std::string& error);
    // The store's start-up: download manager set-up, the course content builder and, for --module,
    // the launcher that fetches and plays the module.
    void startThroughStore();
    void finish();

    CommandLine options_;
    bool logToStdout_ = true;
    bool moduleFailed_ = false; // --module could not be played
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<ScriptedTrainee> trainee_; // after world_: leaves the world's log first
};

// main(): parse, start, run.
int runApplication(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace vrs
