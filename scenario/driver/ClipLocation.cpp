#include "scenario/driver/ClipLocation.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/net/Http.h"
#include "platform/content_store/ContentStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileScheme = "file://";

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Component-wise, after symbolic links and dot segments are resolved.
bool inside(const fs::path& path, const fs::path& root) {
    // With an error code the calls do not throw; a path that cannot be resolved counts as outside.
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec || r.empty()) return false;
    // Root /data matches /data/a.mp4 but not /data2/a.mp4. A trailing separator on the root leaves
    // one last empty component, which may stay unmatched.
    auto [rootEnd, pathAt] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    return rootEnd == r.end() || (std::next(rootEnd) == r.end() && rootEnd->empty());
}

} // namespace

std::optional<std::string> resolveClipLocation(engine::World& world, const std::string& location,
                                               std::string& why) {
    if (location.empty()) {
        why = "the phase names no clip";
        return std::nullopt;
    }
    const std::size_t scheme = location.find("://");
    if (scheme != std::string::npos) {
        const std::string name = lower(std::string_view(location).substr(0, scheme));
        if (name == "http" || name == "https") return location;
        if (name == "file") {
            const fs::path path(location.substr(kFileScheme.size()));
            const std::string store = ContentStore::ContentUrl(world);
            const bool inStore = lower(store).starts_with(kFileScheme) &&
                                 inside(path, fs::path(store.substr(kFileScheme.size())));
            if (path.is_absolute() && (inStore || inside(path, world.paths().dataDir())))
                return std::string(kFileScheme) + path.lexically_normal().string();
            why = "a file:// clip must lie in the content store or the data folder";
            return std::nullopt;
        }
        why = "only http, https and file:// addresses are played";
        return std::nullopt;
    }
    // A plain relative path: no absolute path, drive, backslash or dot segment.
    if (!engine::safeRelativePath("/", location)) {
        why = "not a relative path inside the content store";
        return std::nullopt;
    }
    const std::string base = ContentStore::ContentUrl(world);
    if (lower(base).starts_with(kFileScheme)) return base + location;
    std::string url = base;
    // Encoded piece by piece so that the slashes stay separators: "intro/day 1.mp4" gives "intro",
    // a slash, then "day 1.mp4".
    std::string_view rest = location;
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
        url += engine::percentEncode(rest.substr(0, slash)) + "/";
    return url + engine::percentEncode(rest);
}
