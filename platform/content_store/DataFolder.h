#pragma once
// The data folder holds the program's own files beside the downloaded content. Names from catalogue
// records and server replies become paths there, so the program's own names are refused outright,
// and what an interrupted run left under the program's temporary names is cleared at start.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

// The app data file, the preference store and its journals, the settings files, temporaries
// ("*.tmp-XXXXXX", "*.part-<hex>", the video "temp") and moved-aside copies ("*.corrupt-N"), in any
// case, so a case-folding file system cannot be used either.
bool IsOwnFile(std::string_view name);
// Logs "<what>: "<name>" is one of the program's own files" and returns true for such a name;
// callers skip it as they skip an unsafe name.
bool RefuseOwnFile(engine::World& world, std::string_view name, std::string_view what);

// Temporaries of interrupted downloads and saves, by the names the program gives them.
bool IsLeftoverName(std::string_view name);
struct LeftoversRemoved {
    int files = 0;
    std::uintmax_t bytes = 0;
};
// Removes the leftovers below the world's data folder (not following links), logging what went;
// run once at start, before any transfer.
LeftoversRemoved RemoveLeftovers(engine::World& world);

// Renames a file that could not be read to the first free "<name>.corrupt-<n>", so a rebuilt copy
// never replaces it unseen. The new path, or nothing (with the reason in *error) when it could not move.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string* error = nullptr);
