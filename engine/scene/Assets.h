#pragma once
// Assets named in scene data and record assets ({"asset": "textures/x.png"}), loaded once per world
// and shared.
#include "engine/scene/DataSource.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>

namespace engine {

class World;

// A text file asset.
struct TextAsset {
    std::string path;
    std::string text;
};

using AssetLoader = std::function<std::shared_ptr<void>(World& world, const DataSource& source,
                                                        const std::string& path, std::string& error)>;

// Loaders by asset type. Registered record types load as JSON records without a loader of their own.
void registerAssetLoader(std::type_index type, AssetLoader loader);
template <class T> void registerAssetLoader(AssetLoader loader) {
    registerAssetLoader(std::type_index(typeid(T)), std::move(loader));
}

class AssetCache {
public:
    // The asset at path in source, loaded on first use; null with error set when it can't be.
    std::shared_ptr<void> load(World& world, const std::shared_ptr<DataSource>& source,
                               const std::string& path, std::type_index type, std::string& error);
    template <class T>
    std::shared_ptr<T> load(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                            std::string& error) {
        return std::static_pointer_cast<T>(load(world, source, path, std::type_index(typeid(T)), error));
    }
    // Where a loaded asset came from (for saving scene data).
    const std::string* pathOf(const void* asset) const;
    void clear() { cache_.clear(); }
    // Drops every asset of a source (a bundle unloaded with its assets).
    void dropSource(const DataSource* source);

private:
    struct Entry {
        std::shared_ptr<void> asset;
        const DataSource* source;
        std::string path;
    };
    using Key = std::tuple<const DataSource*, std::string, std::type_index>;
    std::map<Key, Entry> cache_;
    // Record assets being read, so one that names itself (or a loop of them) fails instead of recursing.
    std::set<Key> loading_;
};

} // namespace engine
