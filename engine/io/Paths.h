#pragma once
// Where the program keeps its data and finds its own assets.
#include <filesystem>
#include <string>

namespace engine {

class Paths {
public:
    // dataDir: the given folder, else $XDG_DATA_HOME/vrsafety, else $HOME/.local/share/vrsafety.
    // assetsDir: $VRS_ASSETS, else "assets" beside the executable or its parent folders, else the
    // source tree's assets folder.
    static Paths resolve(const std::string& dataDirOption = {});
    // Fixed folders (tests).
    Paths(std::filesystem::path dataDir, std::filesystem::path assetsDir);
    Paths() = default;

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    std::filesystem::path data(const std::string& relative) const { return dataDir_ / relative; }
    std::filesystem::path asset(const std::string& relative) const { return assetsDir_ / relative; }
    void setDataDir(std::filesystem::path p) { dataDir_ = std::move(p); }
    void setAssetsDir(std::filesystem::path p) { assetsDir_ = std::move(p); }
    // Creates the data folder when missing.
    bool ensureDataDir() const;

    static std::filesystem::path findAssetsDir();

private:
    std::filesystem::path dataDir_;
    std::filesystem::path assetsDir_;
};

} // namespace engine
