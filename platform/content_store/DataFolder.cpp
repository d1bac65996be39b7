/*
 * Decides from a name's spelling whether it belongs to the program, sweeps stale temporaries off
 * the disk, and renames unreadable files out of the way. The name tests build on one another:
 * IsOwnFile lowercases the name and then asks IsLeftoverName and isMovedAside, while
 * RemoveLeftovers asks IsLeftoverName with the name as it stands on disk. The sweep deletes what
 * that test accepts, so widening the test also widens the deletion.
 */
#include "platform/content_store/DataFolder.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "<marker><n characters of the kind>" at the end of the name, after something.
template <class Pred>
bool endsWithMarked(std::string_view name, std::string_view marker, std::size_t n, Pred kind) {
    // Both substr calls below count back from the end, so this length test keeps them in range. It
    // also demands a character before the marker: "a.tmp-Ab12Cd" has 12 characters against 5 + 6
    // and passes, ".tmp-Ab12Cd" has 11 and fails.
    if (name.size() <= marker.size() + n) return false;
    auto tail = name.substr(name.size() - n);
    if (name.substr(name.size() - n - marker.size(), marker.size()) != marker) return false;
    return std::all_of(tail.begin(), tail.end(), [&](char c) { return kind(static_cast<unsigned char>(c)); });
}

bool isHex(unsigned char c) {
    return std::isxdigit(c) != 0;
}
bool isAlnum(unsigned char c) {
    return std::isalnum(c) != 0;
}

// A moved-aside copy: ".corrupt-" and a number, maybe followed by a journal's suffix.
bool isMovedAside(std::string_view lowered) {
    auto at = lowered.find(".corrupt-");
    if (at == std::string_view::npos || at == 0) return false;
    // 9 is the length of the marker. For "prefs.sqlite3.corrupt-2-wal" the rest is "2-wal", and
    // once the digit is dropped "-wal" matches; "a.corrupt-2.png" leaves ".png" and is not a
    // moved-aside copy.
    auto rest = lowered.substr(at + 9);
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
        ++digits;
    if (digits == 0) return false;
    rest.remove_prefix(digits);
    return rest.empty() || rest == "-wal" || rest == "-journal" || rest == "-shm";
}

} // namespace

bool IsLeftoverName(std::string_view name) {
    // engine::tempNameBeside ("x.tmp-" + 6 letters or digits), the HTTP client's download files
    // ("x.part-" + 12 hex digits) and the ranged video transfer's fixed name.
    return name == "temp" || endsWithMarked(name, ".tmp-", 6, isAlnum) ||
           endsWithMarked(name, ".part-", 12, isHex);
}

bool IsOwnFile(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kExact = {"appdata.json", "settingsdata.json",
                                                               "languages.json", "temp"};
    // The entries ending in a dot catch names such as "appdata.json.bak" yet let "appdata.jsonx"
    // through; the first has no dot, so "prefs.sqlite3-wal" matches too.
    static constexpr std::array<std::string_view, 4> kPrefixes = {"prefs.sqlite3", "appdata.json.",
                                                                  "settingsdata.json.", "languages.json."};
    const std::string l = lower(name);
    if (std::find(kExact.begin(), kExact.end(), l) != kExact.end()) return true;
    for (auto p : kPrefixes)
        if (std::string_view(l).starts_with(p)) return true;
    return IsLeftoverName(l) || isMovedAside(l);
}

bool RefuseOwnFile(engine::World& world, std::string_view name, std::string_view what) {
    if (!IsOwnFile(name)) return false;
    world.log().error(std::string(what) + ": \"" + std::string(name) +
                      "\" is one of the program's own files");
    return true;
}

LeftoversRemoved RemoveLeftovers(engine::World& world) {
    LeftoversRemoved removed;
    const fs::path root = world.paths().dataDir();
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) return removed;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        // symlink_status looks at the link itself, so a link named like a temporary is skipped and
        // its target stays untouched.
        const auto status = it->symlink_status(fileEc);
        if (fileEc || !fs::is_regular_file(status)) continue;
        if (!IsLeftoverName(it->path().filename().string())) continue;
        // Read before the removal, since the size is gone afterwards; a failed read adds 0 bytes,
        // but the file still counts as removed.
        const auto size = fs::file_size(it->path(), fileEc);
        if (!engine::removeFile(it->path())) {
            world.log().warning("Could not remove the leftover " + it->path().string());
            continue;
        }
        ++removed.files;
        removed.bytes += fileEc ? 0 : size;
    }
    if (removed.files > 0)
        world.log().infof("Removed {} leftover temporary file{} ({} bytes) from the data folder",
                          removed.files, removed.files == 1 ? "" : "s", removed.bytes);
    return removed;
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string* error) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file.string() + ".corrupt-" + std::to_string(n);
        // A rename may replace an existing target, so taken names are skipped, and a dangling link
        // counts as taken. With copies 1 and 2 present the result ends in ".corrupt-3".
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(file, target, ec);
        if (ec) {
            if (error) *error = ec.message();
            return std::nullopt;
        }
        return target;
    }
    if (error) *error = "no free name";
    return std::nullopt;
}
