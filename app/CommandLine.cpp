/*
 * Turns the program's arguments into a CommandLine with CLI11 and decides whether the program
 * should end at once. Options are bound straight to the result's fields, so those not given keep
 * the struct's defaults, and several values are checked during the parse. Help and bad options
 * arrive as CLI11 exceptions and are turned into an exit code.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <ostream>

namespace vrs {

// The same list feeds the check of --platform and its help text, so an id added here appears in
// both.
const std::vector<std::string>& platformIds() {
    static const std::vector<std::string> ids = {"Rift",      "Quest", "Go",   "SteamVR",
                                                 "Cardboard", "iOS",   "WebGL"};
    return ids;
}

bool displayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as not set.
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    ParsedCommandLine result;
    // CLI11 keeps references to these fields until parse has run, so they must stay in place until
    // then.
    CommandLine& o = result.options;
    CLI::App app{"vrsafety: VR safety training", "vrsafety"};
    app.footer("Scenes: --scene NAME plays a scene of assets/scenes; --scene DIR:NAME registers every\n"
               "*.scene.json below the folder DIR and plays NAME; --scene FILE.scene.json plays that file.\n"
               "Modules: --module ID plays a module of the catalogue (by default the embedded content store\n"
               "demo/store/ beside the executable), downloading its missing files first.\n"
               "Exit status: 0 success, 1 a script step failed, 2 bad options, script or settings,\n"
               "3 a scene or module is missing, its file was rejected or its download failed.");
    std::string platformList;
    for (auto& id : platformIds())
        platformList += (platformList.empty() ? "" : ", ") + id;
    app.add_option("--platform", o.platform, "Platform id: " + platformList + " (default WebGL)")
        ->check(CLI::IsMember(platformIds()));
    app.add_option("--data-dir", o.dataDir, "Data folder (created when missing)");
    app.add_option("--content-url", o.contentUrl, "Content store address (overrides the ContentUrl setting)");
    // Kept so that --module can exclude it: giving both is a parse error with exit code 2.
    auto* scene =
        app.add_option("--scene", o.scene, "Scene to play: NAME, DIR:NAME or FILE.scene.json (default Demo)");
    app.add_option("--module", o.module,
                   "Catalogue module to play: its missing files are downloaded from the content store first")
        ->excludes(scene);
    app.add_flag("--headless", o.headless, "Run without a window on a fixed time step");
    app.add_option("--script", o.script, "Scripted trainee steps (JSON) that drive and check the run")
        ->check(CLI::ExistingFile);
    app.add_option("--max-seconds", o.maxSeconds, "End the run after this many world seconds")
        ->check(CLI::Validator(
            [](std::string& v) {
                // An empty string tells CLI11 that the value is accepted. "0.5" passes; "0", "-1"
                // and "abc" get the message.
                double d = 0;
                return CLI::detail::lexical_cast(v, d) && d > 0 ? std::string()
                                                                : "must be a number of seconds above 0";
            },
            "SECONDS"));
    app.add_option("--screenshot", o.screenshot, "Write the final frame to this PNG file");
    app.add_option("--settings", o.settings, "Settings file laid over assets/settings.default.json")
        ->check(CLI::ExistingFile);
    app.add_option("--seed", o.seed, "Seed of the world's random source");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would end with code 2.
        std::string help = app.help();
        // Adds a line end only when the help text lacks one.
        out << help << (help.empty() || help.back() != '\n' ? "\n" : "");
        result.exitCode = 0;
    } catch (const CLI::ParseError& e) {
        err << "vrsafety: " << e.what() << "\nRun with --help for more information.\n";
        result.exitCode = 2;
    }
    return result;
}

} // namespace vrs
