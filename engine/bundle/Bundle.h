#pragma once
// Scene bundles: zip archives of data (scenes, prefabs, controllers, timelines, materials, textures,
// audio, models, text) with a manifest (name, scenes, version, and the byte sizes of the entries that
// are not text). A bundle is checked whole when it opens: a bad manifest, an
// unsafe entry name or a scene that would not load rejects it with an error naming the entry.
// Nothing in a bundle is ever executed.
#include "engine/scene/DataSource.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class World;

// What a bundle may inflate to, checked when it opens (by the entries' headers) and again while each
// entry inflates, so a small archive can take neither gigabytes nor the program down.
struct BundleLimits {
    std::uint64_t totalBytes = 1ull << 30; // every entry together
    // The manifest and every JSON entry (scenes, prefabs, records).
    std::uint64_t textEntryBytes = 4ull << 20;
    // Any other entry the manifest's "sizes" does not declare; a declared one may reach its size.
    std::uint64_t otherEntryBytes = 256ull << 20;
};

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
    bool check(std::string& error);
    std::uint64_t limitFor(const std::string& path) const;
    std::optional<std::string> readEntry(const std::string& path, std::string* error) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::vector<std::string> scenes_;
    std::vector<std::string> entries_;
    BundleLimits limits_;
    std::map<std::string, std::uint64_t> declaredSizes_;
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
