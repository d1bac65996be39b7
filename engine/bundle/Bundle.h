#pragma once
// Scene bundles: zip archives of data (scenes, prefabs, controllers, timelines, materials, textures,
// audio, models, text) with a manifest. A bundle is checked whole when it opens: a bad manifest, an
// unsafe entry name or a scene that would not load rejects it with an error naming the entry.
// Nothing in a bundle is ever executed.
#include "engine/scene/DataSource.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class World;

class Bundle : public DataSource {
public:
    ~Bundle() override;

    static std::shared_ptr<Bundle> openFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Bundle> openMemory(std::string bytes, const std::string& name, std::string& error);
    // Opens on a worker; done runs on the frame loop with the bundle or an error.
    static void openFileAsync(World& world, const std::filesystem::path& file,
                              std::function<void(std::shared_ptr<Bundle>, const std::string& error)> done);

    const std::string& name() const { return name_; }
    // Scene files listed in the manifest, as paths inside the bundle.
    const std::vector<std::string>& scenePaths() const { return scenes_; }
    // A scene's name: its file name before ".scene.json".
    static std::string sceneName(const std::string& path);

    std::optional<std::string> read(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::vector<std::string> list() const override;
    std::string describe() const override { return name_; }

private:
    Bundle() = default;
    bool init(std::string& error);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::vector<std::string> scenes_;
    std::vector<std::string> entries_;
    mutable std::mutex mutex_;
};

// Packs a folder into a bundle file. The manifest is written from the folder's scene files unless the
// folder has its own "manifest.json". The result is checked like any bundle that opens.
bool packBundle(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error);

// The world's open bundles.
class BundleRegistry {
public:
    static BundleRegistry& of(World& world);
    explicit BundleRegistry(World& world) : world_(world) {}

    // Opens (or returns the already open) bundle and registers its scenes with the scene manager.
    std::shared_ptr<Bundle> open(const std::filesystem::path& file, std::string& error);
    void add(const std::shared_ptr<Bundle>& bundle);
    std::shared_ptr<Bundle> find(const std::string& name) const;
    std::vector<std::shared_ptr<Bundle>> all() const { return bundles_; }
    // Closes a bundle: its scenes leave the scene manager and its cached assets are dropped; with
    // unloadAllLoadedObjects, the loaded scenes made from it are unloaded too.
    void unload(const std::string& name, bool unloadAllLoadedObjects);

private:
    World& world_;
    std::vector<std::shared_ptr<Bundle>> bundles_;
};

} // namespace engine
