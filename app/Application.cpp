/*
 * Carries one run from the parsed options to an exit status. runApplication parses the arguments;
 * start then builds the world, layers the settings, reads and attaches the script and brings up
 * the content store before a scene is chosen. run advances frames until the script, the time limit
 * or a quit request ends the loop. With --module no scene is resolved by name: a launcher
 * component downloads and plays the module while frames run, and reports failure through a flag
 * that run turns into the exit status. The container openers and the screenshot writer are
 * process-wide, so they outlive a single Application.
 */
#include "app/Application.h"

#include "app/RegisterTypes.h"
#include "app/TraineeInputSteps.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Prefs.h"
#include "engine/data/Settings.h"
#include "engine/gl/GlModule.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/Window.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneManager.h"
#include "media/localisation/LocalizationManager.h"
#include "platform/PlatformId.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "platform/catalogue/DataManager.h"
#include "platform/content_store/ContentStore.h"
#include "platform/content_store/DataFolder.h"
#include "platform/downloads/DownloadManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>

namespace vrs {

namespace {

// Both recognises a scene file and is cut from its name to give the scene's name.
constexpr std::string_view kSceneSuffix = ".scene.json";
constexpr const char* kStereoChoiceScene = "ToggleStereo";

// Shared by the Application objects of the process. Openers are keyed by extension with its dot,
// such as ".bundle".
struct Seams {
    std::map<std::string, Application::SceneContainerOpener> containers;
    Application::ScreenshotWriter screenshot;
};
Seams& seams() {
    // Created on first use, so registration code may call in before an Application exists.
    static Seams s;
    return s;
}

// --module ID: waits for the catalogue, queues the module's missing files, logs the progress and
// plays the module once its files are there.
class ModuleLauncher : public engine::Component {
public:
    std::string moduleID;
    // Borrowed and may be null. startThroughStore points it at the Application's moduleFailed_,
    // which run() reads after its loop.
    bool* failed = nullptr;

    // Runs as a coroutine: each co_await hands control back to the frame loop, so waiting for the
    // catalogue and the download does not block frames. Errors end in fail() followed by
    // co_return.
    engine::Routine Launch() {
        auto& w = world();
        co_await engine::until([&w] { return DataManager::Instance(w).appDataReady; });
        auto& store = DataManager::Instance(w);
        // A catalogue that is ready but has no localData is treated like an unknown module id.
        auto module = store.localData ? store.localData->FindModuleByID(moduleID) : nullptr;
        if (!module) {
            fail("Module '" + moduleID + "' is not in the catalogue");
            co_return;
        }
        if (!module->HasAllFiles(store.FilePath())) {
            if (!queue(module)) co_return;
            // -1 matches no real tenth, so 0% is logged too. A loadPercent of 0.37 gives 3 and
            // logs 30%; the next line comes only when the tenth changes, not once per frame.
            int shown = -1;
            while (!downloadEnded(*module)) {
                int tenth = static_cast<int>(DownloadManager::of(w).loadPercent * 10.0f);
                if (tenth != shown && tenth >= 0 && tenth <= 10) {
                    shown = tenth;
                    w.log().infof("Downloading module {}: {}%", moduleID, tenth * 10);
                }
                co_await engine::nextFrame();
            }
            // A reported failure counts even when older copies of the files are there.
            if (failed_ || !module->HasAllFiles(store.FilePath())) {
                fail("Module '" + moduleID + "': the download ended without all its files");
                co_return;
            }
            w.log().infof("Module {} downloaded", moduleID);
        }
        // Reached with or without a download before it, and the routine goes on without waiting
        // for a result.
        DownloadManager::Instance(w).FetchMissingSubtitle(module);
        // Set before either branch below, since neither loadScene nor LoadSelectedModule is handed
        // the module.
        store.selectedModule = module;
        store.cameFromLaunchCode = false;
        // A phone's library plays a module through the stereo choice, which loads it.
        if (isPhoneViewer(w.platform())) {
            engine::SceneManager::of(w).loadScene(kStereoChoiceScene);
        } else {
            std::string why;
            if (!store.LoadSelectedModule(&why)) {
                fail("Module '" + moduleID + "' could not be played: " + why);
                co_return;
            }
        }
        w.log().infof("Playing module {}", moduleID);
    }

private:
    // Set by the download events and polled once a frame by the waiting loop in Launch.
    bool ended_ = false;
    bool failed_ = false;

    void onComplete() { ended_ = true; }
    // A failure of another module also ends the wait but leaves failed_ alone; the file check
    // after the loop then decides.
    void onFailed(const ModulePtr& m) {
        ended_ = true;
        if (m && m->moduleID == moduleID) failed_ = true;
    }

    // The handlers are added before anything is queued, so an event raised while queueing is not
    // missed. On false, fail() has already been called and the caller only has to leave.
    bool queue(const ModulePtr& module) {
        auto& downloads = DownloadManager::Instance(world());
        auto& state = DownloadManager::of(world());
        state.ModuleDownloadComplete.add(this, &ModuleLauncher::onComplete);
        state.ModuleDownloadFailed.add(this, &ModuleLauncher::onFailed);
        if (queueModuleByType(downloads, module)) return true;
        fail("Module '" + moduleID + "' has nothing that can be downloaded");
        return false;
    }

    // Finished or failed, or nothing of it is queued or running any more (a cancel).
    bool downloadEnded(const Module& module) {
        if (ended_) return true;
        auto& state = DownloadManager::of(world());
        return !module.isQueued && !module.isDownloading && !state.moduleTransferRunning &&
               state.downloadQueue.empty();
    }

    // Sets the flag as well as asking for the quit, because a quit alone would end the run with
    // kExitOk. The quit takes effect when run() checks for it after the frame, so callers must
    // still return themselves.
    void fail(const std::string& why) {
        world().log().error(why);
        if (failed) *failed = true;
        world().requestQuit();
    }
};

} // namespace

// A later opener for the same extension replaces the earlier one.
void Application::registerSceneContainer(const std::string& extension, SceneContainerOpener opener) {
    seams().containers[extension] = std::move(opener);
}

void Application::setScreenshotWriter(ScreenshotWriter writer) {
    seams().screenshot = std::move(writer);
}

Application::Application() = default;
Application::~Application() = default;

// Empty means run() may follow. After an exit code run() must not be called: on the earliest
// failure world_ is still null.
std::optional<int> Application::start(const CommandLine& options, std::ostream& err) {
    options_ = options;
    // Also installs the ".bundle" opener that resolveScene looks up later.
    registerAllTypes();
    engine::gl::registerGlAssets();
    // A writer set beforehand, for example by a test, is kept.
    if (!seams().screenshot) setScreenshotWriter(engine::gl::writeScreenshot);
    registerInputSteps(); // before the script is read, which names these steps

    // A window where a display exists; SDL video is never started for headless runs.
    std::unique_ptr<engine::gl::Window> window;
    std::string windowError;
    if (!options.headless && displayAvailable())
        window = engine::gl::Window::open("vrsafety", 1280, 720, true, windowError);
    engine::WorldOptions wo;
    // Follows the window that was really opened, not the option: a failed open also gives a
    // headless world, and windowError is logged once the log is set up.
    wo.headless = !window;
    wo.seed = options.seed;
    wo.paths = engine::Paths::resolve(options.dataDir);
    if (!wo.paths.ensureDataDir()) {
        err << "vrsafety: cannot create the data folder " << wo.paths.dataDir() << "\n";
        return kExitUsage;
    }
    world_ = std::make_unique<engine::World>(std::move(wo));
    engine::World& w = *world_;
    w.setPlatform(options.platform);
    w.log().setStdout(logToStdout_);

    auto& settings = engine::Settings::of(w);
    std::string error;
    auto defaults = w.paths().asset(engine::Settings::kDefaultsFileName);
    // Defaults that can't be loaded only cause a warning, while a file named with --settings must
    // load. The defaults come first so that the named file is laid over them.
    if (!settings.loadDefaults(defaults, &error)) w.log().warning("Settings defaults not loaded: " + error);
    if (!options.settings.empty() && !settings.loadFile(options.settings, &error)) {
        err << "vrsafety: " << error << "\n";
        return kExitUsage;
    }
    // Set after both files so the command line wins, and before startThroughStore brings up the
    // store.
    if (options.contentUrl) settings.set("ContentUrl", *options.contentUrl);
    // A time-out out of range would break every request of the run, so the run does not start.
    if (!ContentStore::CheckTimeSettings(w, error)) {
        err << "vrsafety: settings: " << error << "\n";
        return kExitUsage;
    }
    auto& prefs = engine::Prefs::of(w);
    if (!prefs.ok() || !prefs.lastError().empty()) w.log().warning("Preferences: " + prefs.lastError());

    // The script is read before a scene is loaded, so a script with a mistake ends the run before
    // anything plays.
    if (!options.script.empty()) {
        trainee_ = ScriptedTrainee::fromFile(options.script, error);
        if (!trainee_) {
            err << "vrsafety: script rejected: " << error << "\n";
            return kExitUsage;
        }
    }

    w.log().infof("vrsafety starting: platform {}, {}", options.platform, window ? "windowed" : "headless");
    if (!windowError.empty()) w.log().warning("No window (" + windowError + "): running headless");
    if (window) {
        // Input is attached first because the next line gives the window away to the renderer.
        window->attachInput(w, engine::gl::Window::devicesFor(options.platform));
        // run() reads drawEveryFrame to choose between real time and fixed steps.
        engine::gl::Renderer::install(w, std::move(window)).drawEveryFrame = true;
    }

    // Attached before the scene loads, so a script sees the scene's start-up lines.
    if (trainee_) trainee_->attach(w);

    auto& scenes = engine::SceneManager::of(w);
    scenes.addFolder(w.paths().asset("scenes"));
    // One library scene, two scenes: "Library 1" is the name the headset sign-in and the return from a
    // module load, and the faders' and the eye-texture rules follow the name.
    scenes.registerScene("Library 1", std::make_shared<engine::FolderSource>(w.paths().asset("scenes")),
                         "Library.scene.json");
    // Runs before the first scene loads, so the download manager, the course content handler and
    // the language manager are already set up for it.
    startThroughStore();
    if (!options.module.empty()) {
        // The module's scene replaces this empty one once its files are there.
        w.setActiveScene(w.createScene("StartUp"));
        // The launcher's failures appear while frames run, so they reach the exit status through
        // moduleFailed_ and not through this function.
        return std::nullopt;
    }
    auto sceneName = resolveScene(options.scene.empty() ? kDefaultScene : options.scene, error);
    if (!sceneName) {
        w.log().error(error);
        err << "vrsafety: " << error << "\n";
        return kExitScene;
    }
    if (!scenes.loadNow(*sceneName, engine::LoadSceneMode::Single, &error)) {
        // loadNow has logged it.
        err << "vrsafety: Scene '" << *sceneName << "' couldn't be loaded: " << error << "\n";
        return kExitScene;
    }
    return std::nullopt;
}

void Application::startThroughStore() {
    engine::World& w = *world_;
    // Before any transfer starts: what an interrupted run left under the program's temporary names.
    RemoveLeftovers(w);
    auto& store = DataManager::Instance(w);
    w.log().info("Content store: " + store.ContentUrl());
    // No library scene exists yet, so the platform comes from the world's platform asset.
    DownloadManager::Instance(w).DownloadManagerSetup();
    w.persistentScene().createObject("CourseContentHandler").addComponent<CourseContentHandler>();
    // The language manager waits for the catalogue, then keeps the languages and translates each scene.
    LocalizationManager::Instance(w);
    if (!options_.module.empty()) {
        auto& launcher = w.persistentScene().createObject("ModuleLauncher").addComponent<ModuleLauncher>();
        launcher.moduleID = options_.module;
        launcher.failed = &moduleFailed_;
        // Started last, since the routine reads the two fields filled above.
        launcher.startRoutine(launcher.Launch());
    }
}

// Tries the forms in order: an existing scene file, a plain name, DIR:NAME, then FILE:NAME through
// a registered opener. A plain name such as "Demo" is returned unchecked; an unknown one shows up
// only when start loads it.
std::optional<std::string> Application::resolveScene(const std::string& option, std::string& error) {
    engine::World& w = *world_;
    auto& scenes = engine::SceneManager::of(w);
    // A scene file played directly: named by its file name.
    if (std::string_view(option).ends_with(kSceneSuffix) && engine::fileExists(option)) {
        std::filesystem::path file(option);
        std::string name = file.filename().string();
        // "Demo.scene.json" has 15 characters and the suffix 11, so the first 4, "Demo", remain.
        name.resize(name.size() - kSceneSuffix.size());
        // A bare file name has an empty parent path; "." stands for the current folder then.
        auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
        scenes.registerScene(name, std::make_shared<engine::FolderSource>(dir), file.filename().string());
        return name;
    }
    // The last colon splits, so a path may contain colons itself: "a:b:Lab" gives the container
    // "a:b" and the scene "Lab".
    auto colon = option.rfind(':');
    if (colon == std::string::npos) return option;
    std::filesystem::path container = option.substr(0, colon);
    std::string name = option.substr(colon + 1);
    if (name.empty()) {
        error = "--scene " + option + ": no scene name after ':'";
        return std::nullopt;
    }
    if (engine::dirExists(container)) {
        // Only a folder that adds no scenes is an error here. Whether it holds NAME is found out
        // when the scene is loaded.
        if (scenes.addFolder(container) == 0) {
            error = "--scene " + option + ": no *.scene.json files in " + container.string();
            return std::nullopt;
        }
        return name;
    }
    auto it = seams().containers.find(container.extension().string());
    if (it == seams().containers.end()) {
        error = "--scene " + option + ": " + container.string() +
                (engine::fileExists(container) ? " is not a folder, and this build can't open such files"
                                               : " does not exist");
        return std::nullopt;
    }
    if (!it->second(w, container, error)) {
        // The opener's own message is still in error and gets the option put in front of it.
        error = "--scene " + option + ": " + error;
        return std::nullopt;
    }
    return name;
}

// Needs a start() that returned no exit code. The limit counts world time, so a headless run can
// reach it much sooner than the clock would.
int Application::run() {
    engine::World& w = *world_;
    std::optional<engine::Ticks> end;
    if (options_.maxSeconds) end = engine::secondsToTicks(*options_.maxSeconds);
    bool capped = false;
    // Windowed frames take real time (vsync paces them); headless ones one fixed step each.
    auto* renderer = engine::gl::Renderer::of(w);
    bool windowed = renderer && renderer->drawEveryFrame;
    auto last = std::chrono::steady_clock::now();
    for (;;) {
        // Checked before the frame: a script without steps has already passed in attach, so the
        // run ends without a single frame.
        if (trainee_ && !trainee_->running()) break;
        if (end && w.time().ticks() >= *end) {
            capped = true;
            break;
        }
        if (windowed) {
            auto now = std::chrono::steady_clock::now();
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
            last = now;
            // The lower bound keeps world time moving when two readings fall in the same
            // microsecond: 0 becomes 1. A usual 16667 passes unchanged and a 2 s stall of 2000000
            // becomes 100000.
            w.frame(std::clamp<engine::Ticks>(us, 1, 100000)); // a stall counts as at most 0.1 s
        } else {
            w.step();
        }
        // Must come before the quit check: an expectQuit step sees the request here and passes. In
        // the other order stop() below would fail it first.
        if (trainee_) trainee_->afterFrame();
        if (w.quitRequested()) {
            w.log().info("Application quit");
            // Has no effect on a script that has just passed or failed.
            if (trainee_) trainee_->stop("the application quit before the script ended");
            break;
        }
    }
    if (capped) {
        w.log().infof("Run ended after --max-seconds {}", *options_.maxSeconds);
        if (trainee_)
            trainee_->stop(fmt::format("the run reached --max-seconds {} before the script ended",
                                       *options_.maxSeconds));
    }
    // The screenshot is taken before the status is worked out, so failed runs get one too.
    finish();
    // A module that could not be played outranks a failed script: with both, the status is 3, not
    // 1.
    if (moduleFailed_) return kExitScene;
    return trainee_ && trainee_->state() == ScriptedTrainee::State::Failed ? kExitScriptFailed : kExitOk;
}

// A screenshot that can't be written is only logged and does not change the exit status.
void Application::finish() {
    if (options_.screenshot.empty()) return;
    engine::World& w = *world_;
    if (!seams().screenshot) {
        w.log().info("Screenshot not written: no renderer in this build");
        return;
    }
    std::string error;
    if (seams().screenshot(w, options_.screenshot, error))
        w.log().info("Screenshot written to " + options_.screenshot);
    else
        w.log().error("Screenshot not written: " + error);
}

// After --help or a bad option the status is returned before an Application is made, so no data
// folder is created and no window opens.
int runApplication(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    auto parsed = parseCommandLine(argc, argv, out, err);
    if (parsed.exitCode) return *parsed.exitCode;
    Application app;
    if (auto code = app.start(parsed.options, err)) return *code;
    return app.run();
}

} // namespace vrs
