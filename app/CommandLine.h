#pragma once
// The executable's options, parsed with CLI11.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vrs {

// The platform id strings --platform accepts, in the order --help lists them.
const std::vector<std::string>& platformIds();
inline constexpr const char* kDefaultPlatform = "WebGL";

struct CommandLine {
    std::string platform = kDefaultPlatform;
    std::string dataDir;
    std::optional<std::string> contentUrl;
    std::string scene;  // empty: the default scene
    std::string module; // a catalogue module id: fetch its missing files, then play it
    bool headless = false;
    std::string script;
    std::optional<double> maxSeconds;
    std::string screenshot;
    std::string settings;
    std::uint64_t seed = 0;
};

struct ParsedCommandLine {
    CommandLine options;
    // Set when the program should end at once: 0 after --help, 2 after a bad option.
    std::optional<int> exitCode;
};

// Help goes to out; a bad option's message and the usage hint go to err.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// True when $DISPLAY or $WAYLAND_DISPLAY is set.
bool displayAvailable();

} // namespace vrs
