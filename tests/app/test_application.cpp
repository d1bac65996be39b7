// Start-up of the application in-process: settings layers, platform, seed and where scenes come from.
#include "AppTestUtil.h"
#include "app/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using vrs::Application;
using vrs::CommandLine;
using vrs::test::FreshDir;
using vrs::test::writeText;

// The options every test starts from: no window, and a data folder inside the test's own temporary
// one. Whatever else a test needs, it sets on the returned copy.
CommandLine baseOptions(const std::filesystem::path& dir) {
    CommandLine o;
    o.dataDir = (dir / "data").string();
    o.headless = true;
    return o;
}

// Each row sets the same key in a different mix of layers. In the third row both the file and the
// option give an address and the option's must come out; the first row has neither and falls back
// to the defaults.
TEST(Application, CommandLineWinsOverTheSettingsFileWhichWinsOverTheDefaults) {
    struct Row {
        std::string file; // settings file text; empty: none
        std::optional<std::string> option;
        std::string expected;
    };
    const Row rows[] = {
        {"", std::nullopt, ""}, // the defaults file holds an empty address
        {R"({"ContentUrl": "https://file.example/"})", std::nullopt, "https://file.example/"},
        {R"({"ContentUrl": "https://file.example/"})", "https://option.example/", "https://option.example/"},
        {"", "https://option.example/", "https://option.example/"},
    };
    for (auto& row : rows) {
        FreshDir dir;
        CommandLine o = baseOptions(dir);
        // Without file text, the settings option stays unset, which differs from naming an empty
        // file.
        if (!row.file.empty()) {
            writeText(dir / "settings.json", row.file);
            o.settings = (dir / "settings.json").string();
        }
        o.contentUrl = row.option;
        Application app;
        app.setLogToStdout(false);
        std::ostringstream err;
        // An empty result from start means the application is up; a value is the exit code to
        // leave with. The assertion stops the test here, because the world is read next.
        ASSERT_EQ(app.start(o, err), std::nullopt) << err.str();
        EXPECT_EQ(engine::Settings::of(app.world()).getString("ContentUrl"), row.expected) << row.file;
        // The fallback passed is true, so false can only come from a loaded setting.
        EXPECT_FALSE(engine::Settings::of(app.world()).getBool("debugKeys", true)); // defaults are loaded
    }
}

// A time-out no request can live with is refused before anything starts.
TEST(Application, TimeSettingsOutOfRangeAreRefusedAtStart) {
    struct Row {
        std::string file;
        bool accepted;
        std::string named; // the key the error names
    };
    // The limits differ by key: 0.1 passes as a request time-out while 0.5 is too short for a
    // stall time-out. Numbers written as strings are accepted when they are in range, as "3600"
    // shows, but "soon", "NaN" and the boolean true are refused.
    const Row rows[] = {
        {R"({"requestTimeoutSeconds": 1e308})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": 1e10})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": 1e-9})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": "NaN"})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": -5})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": 0})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": "soon"})", false, "requestTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": true})", false, "requestTimeoutSeconds"},
        {R"({"stallTimeoutSeconds": 0.5})", false, "stallTimeoutSeconds"},
        {R"({"connectTimeoutSeconds": 7200})", false, "connectTimeoutSeconds"},
        {R"({"requestTimeoutSeconds": 0.1})", true, ""},
        {R"({"requestTimeoutSeconds": "3600"})", true, ""},
        {R"({"stallTimeoutSeconds": 1, "connectTimeoutSeconds": 2.5})", true, ""},
    };
    for (auto& row : rows) {
        FreshDir dir;
        CommandLine o = baseOptions(dir);
        writeText(dir / "settings.json", row.file);
        o.settings = (dir / "settings.json").string();
        o.maxSeconds = 0.1;
        Application app;
        app.setLogToStdout(false);
        std::ostringstream err;
        auto code = app.start(o, err);
        // Accepted rows end here, as they have no error text to check.
        if (row.accepted) {
            EXPECT_EQ(code, std::nullopt) << row.file << ": " << err.str();
            continue;
        }
        EXPECT_EQ(code, vrs::kExitUsage) << row.file;
        // The message must name the key at fault, so that a refusal caused by some other setting
        // does not pass the row.
        EXPECT_NE(err.str().find("vrsafety: settings: setting " + row.named + " must be a number of seconds"),
                  std::string::npos)
            << row.file << ": " << err.str();
    }
}

TEST(Application, PlatformSeedAndDataFolderReachTheWorld) {
    FreshDir dir;
    CommandLine o = baseOptions(dir);
    o.platform = "Go";
    o.seed = 42;
    // Neither "deep" nor "data" exists yet, so start has to create both levels.
    o.dataDir = (dir / "deep" / "data").string();
    Application app;
    app.setLogToStdout(false);
    std::ostringstream err;
    ASSERT_EQ(app.start(o, err), std::nullopt) << err.str();
    EXPECT_EQ(app.world().platform(), "Go");
    // Compares the world's first draw with the first one of a fresh generator seeded with 42. The
    // check also fails if start-up itself takes a number from the world's generator.
    EXPECT_EQ(app.world().random().next(), std::mt19937_64(42)());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "deep" / "data"));
    EXPECT_EQ(app.world().paths().dataDir(), dir / "deep" / "data");
    // No scene was asked for, so the default one must be active. The pointer is asserted before
    // the next line follows it.
    ASSERT_TRUE(app.world().activeScene());
    EXPECT_EQ(app.world().activeScene()->name(), vrs::kDefaultScene);
}

// Covers the ways to name a scene: a container file or a folder followed by a colon and the scene
// name, or the path of a scene file alone. All rows share one folder, whose files are written once
// before the loop.
TEST(Application, ScenesFromFilesFoldersAndRegisteredContainers) {
    FreshDir dir;
    writeText(dir / "pack" / "Packed.scene.json", R"({"objects": [{"name": "Inside"}]})");
    writeText(dir / "loose" / "Thing.scene.json", R"({"objects": [{"name": "Loose"}]})");
    // Registered on the class and not on an instance, so it has to happen before the applications
    // in the loop start. The ending is made up for this test.
    Application::registerSceneContainer(
        ".testpack", [](engine::World& w, const std::filesystem::path& file, std::string& error) {
            // The stem is the file name without its ending, so refused.testpack takes this branch,
            // and its error text must turn up in the output of start.
            if (file.stem() == "refused") {
                error = "refused on purpose";
                return false;
            }
            // The container file is never opened, and x.testpack is never written; only its parent
            // folder is used to find the pack beside it. For "x.testpack:Packed", this adds the
            // pack folder, where Packed.scene.json then supplies the scene.
            engine::SceneManager::of(w).addFolder(file.parent_path() / "pack");
            return true;
        });
    // A row without a code must load, and its active scene and one object are checked. A row with
    // a code must fail, and only err is compared.
    struct Row {
        std::string scene;
        std::optional<int> code;
        std::string activeScene, object, err;
    };
    const Row rows[] = {
        {(dir / "x.testpack:Packed").string(), std::nullopt, "Packed", "Inside", ""},
        {(dir / "loose" / "Thing.scene.json").string(), std::nullopt, "Thing", "Loose", ""},
        {(dir / "loose").string() + ":Thing", std::nullopt, "Thing", "Loose", ""},
        {(dir / "refused.testpack:Packed").string(), vrs::kExitScene, "", "", "refused on purpose"},
        {(dir / "x.testpack:Missing").string(), vrs::kExitScene, "", "", "Scene 'Missing'"},
        {(dir / "loose").string() + ":", vrs::kExitScene, "", "", "no scene name after ':'"},
        {(dir / "other.zip:Main").string(), vrs::kExitScene, "", "", "other.zip does not exist"},
    };
    // A new application per row keeps a scene folder added for one row from helping the next to
    // find its scene.
    for (auto& row : rows) {
        CommandLine o = baseOptions(dir);
        o.scene = row.scene;
        Application app;
        app.setLogToStdout(false);
        std::ostringstream err;
        EXPECT_EQ(app.start(o, err), row.code) << row.scene << ": " << err.str();
        // After a refused start there is no scene to look at, so the row ends with its error text.
        if (row.code) {
            EXPECT_NE(err.str().find(row.err), std::string::npos) << err.str();
            continue;
        }
        ASSERT_TRUE(app.world().activeScene()) << row.scene;
        EXPECT_EQ(app.world().activeScene()->name(), row.activeScene);
        EXPECT_TRUE(app.world().findObject(row.object)) << row.scene;
    }
}

// Runs scripts against the demo scene and checks both the exit code and the simulated time at
// which the run stops. The failing row expects its object to be inactive at once, so that run must
// end at 0.02 s instead of going on.
TEST(Application, RunEndsWhenTheScriptPassesAndReportsAFailedOne) {
    struct Row {
        std::string script;
        int code;
        double endsAt;
    };
    const Row rows[] = {
        {R"({"steps": [{"do": "wait", "seconds": 0.5}]})", vrs::kExitOk, 0.5},
        {R"({"steps": [{"do": "expectInactive", "object": "Greeter/Beacon"}]})", vrs::kExitScriptFailed,
         0.02},
        {R"({"steps": [{"do": "wait", "seconds": 1.1}, {"do": "expectInactive", "object": "Beacon"}]})",
         vrs::kExitOk, 1.1},
    };
    for (auto& row : rows) {
        FreshDir dir;
        writeText(dir / "script.json", row.script);
        CommandLine o = baseOptions(dir);
        o.scene = vrs::kDemoScene;
        o.script = (dir / "script.json").string();
        Application app;
        app.setLogToStdout(false);
        std::ostringstream err;
        // run is reached only after a successful start; a failed one ends the test here with its
        // error text.
        ASSERT_EQ(app.start(o, err), std::nullopt) << err.str();
        EXPECT_EQ(app.run(), row.code) << row.script;
        // The expected seconds go through the engine's own conversion and are compared as ticks,
        // so a run that stops even one tick late fails.
        EXPECT_EQ(app.world().time().ticks(), engine::secondsToTicks(row.endsAt)) << row.script;
    }
}

} // namespace
