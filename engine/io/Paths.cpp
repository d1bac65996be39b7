#include "engine/io/Paths.h"

#include "engine/io/Files.h"

#include <cstdlib>
#include <system_error>

#ifndef VRS_SOURCE_DIR
#define VRS_SOURCE_DIR "."
#endif

namespace engine {

namespace {

constexpr int kAssetsSearchLevels = 4; // the executable's folder and this many parents

const char* envValue(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::filesystem::path absoluteOrSelf(const std::filesystem::path& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return ec ? p : a;
}

} // namespace

Paths::Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir)
    : dataDir_(std::move(dataDir)), assetsDir_(std::move(assetsDir)) {}

Paths Paths::resolve(const std::string& dataDirOption) {
    std::filesystem::path data;
    if (!dataDirOption.empty())
        data = dataDirOption;
    else if (const char* xdg = envValue("XDG_DATA_HOME"))
        data = std::filesystem::path(xdg) / "vrsafety";
    else if (const char* home = envValue("HOME"))
        data = std::filesystem::path(home) / ".local" / "share" / "vrsafety";
    else
        data = "./vrsafety-data";
    return Paths(std::move(data), findAssetsDir());
}

bool Paths::ensureDataDir() const {
    return ensureDir(dataDir_);
}

std::filesystem::path Paths::findAssetsDir() {
    if (const char* env = envValue("VRS_ASSETS"))
        if (dirExists(env)) return absoluteOrSelf(env);

    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto dir = exe.parent_path();
        for (int level = 0; level <= kAssetsSearchLevels && !dir.empty(); ++level) {
            if (fileExists(dir / "assets" / "settings.default.json")) return dir / "assets";
            auto parent = dir.parent_path();
            if (parent == dir) break;
            dir = parent;
        }
    }
    return std::filesystem::path(VRS_SOURCE_DIR) / "assets";
}

} // namespace engine
