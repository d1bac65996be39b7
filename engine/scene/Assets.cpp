/*
 * Loads assets by path and type, and shares the one copy made for each source, path and type. On a
 * cache miss a registered loader comes first, then the built-in text case, then JSON records of
 * types found in the TypeRegistry. Record fields that name further assets come back into
 * AssetCache::load through a ReadContext, so loading is recursive, and loading_ stops loops among
 * records. The loader map is one for the whole process, while the cache is taken from the World.
 */
#include "engine/scene/Assets.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

namespace engine {

namespace {
// The map is built on the first call, so loaders can be registered from static initialisers in
// other source files.
std::unordered_map<std::type_index, AssetLoader>& loaders() {
    static std::unordered_map<std::type_index, AssetLoader> map;
    return map;
}

// Reads a record asset's own {"asset": ...} fields relative to its file, within its source.
class RecordAssetContext : public ReadContext {
public:
    // Source and path are held by reference, so the context must not outlive the arguments of the
    // load it serves.
    RecordAssetContext(World& world, const std::shared_ptr<DataSource>& source, const std::string& path)
        : world_(world), source_(source), path_(path) {}

    bool resolveAsset(const Json& v, std::type_index target,
                      std::function<void(std::shared_ptr<void>)> assign) override {
        if (target == std::type_index(typeid(Prefab))) {
            error("prefabs can only be used in scene data");
            return false;
        }
        if (!v.is_object() || v.size() != 1 || !v.contains("asset") || !v["asset"].is_string()) {
            error("an asset is {\"asset\": \"path\"}");
            return false;
        }
        // With path_ "items/sword/s.json", "../icons/s.png" becomes "items/icons/s.png".
        auto p = joinDataPath(path_, v["asset"].get<std::string>());
        if (!p) {
            error("bad asset path '" + v["asset"].get<std::string>() + "'");
            return false;
        }
        std::string err;
        auto asset = world_.store<AssetCache>().load(world_, source_, *p, target, err);
        if (!asset) {
            error(err);
            return false;
        }
        assign(asset);
        return true;
    }

private:
    World& world_;
    const std::shared_ptr<DataSource>& source_;
    const std::string& path_;
};

std::shared_ptr<void> loadRecordAsset(World& world, const std::shared_ptr<DataSource>& source,
                                      const TypeInfo& type, const std::string& text, const std::string& path,
                                      std::string& error) {
    Json j;
    std::string why;
    if (!parseJson(text, j, &why)) {
        error = path + ": not valid JSON: " + why;
        return nullptr;
    }
    auto obj = type.create();
    RecordAssetContext ctx(world, source, path);
    ctx.strictKeys = true;
    // A failed read drops the half-filled object, and only the first error is passed on.
    if (!readFields(type, obj.get(), j, ctx)) {
        error = path + ": " + ctx.errors().front();
        return nullptr;
    }
    return obj;
}
} // namespace

void registerAssetLoader(std::type_index type, AssetLoader loader) {
    loaders()[type] = std::move(loader);
}

// Failures are not cached, so a later call for the same asset tries again.
std::shared_ptr<void> AssetCache::load(World& world, const std::shared_ptr<DataSource>& source,
                                       const std::string& path, std::type_index type, std::string& error) {
    auto key = std::make_tuple(source.get(), path, type);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.asset;
    std::shared_ptr<void> asset;
    // A registered loader wins even for TextAsset and for types that could be read as records.
    if (auto it = loaders().find(type); it != loaders().end()) {
        asset = it->second(world, *source, path, error);
    } else if (type == std::type_index(typeid(TextAsset))) {
        auto text = source->read(path);
        if (!text) {
            error = "missing asset '" + path + "'";
            return nullptr;
        }
        auto t = std::make_shared<TextAsset>();
        t->path = path;
        t->text = std::move(*text);
        asset = t;
    } else if (const TypeInfo* t = TypeRegistry::instance().find(type); t && t->create) {
        auto text = source->read(path);
        if (!text) {
            error = "missing asset '" + path + "'";
            return nullptr;
        }
        // If record A names B and B names A, the inner load of A finds its key already here and
        // fails, and that error travels back out through B. The key is removed after the read
        // whether or not it succeeded, so a retry isn't mistaken for a loop.
        if (!loading_.insert(key).second) {
            error = "asset '" + path + "' refers to itself";
            return nullptr;
        }
        asset = loadRecordAsset(world, source, *t, *text, path, error);
        loading_.erase(key);
    } else {
        error = "no loader for the asset type of '" + path + "'";
        return nullptr;
    }
    if (!asset) {
        if (error.empty()) error = "could not load asset '" + path + "'";
        return nullptr;
    }
    cache_[key] = Entry{asset, source.get(), path};
    return asset;
}

// Scans the whole cache by address; the returned pointer lasts only as long as its entry.
const std::string* AssetCache::pathOf(const void* asset) const {
    for (auto& [k, e] : cache_)
        if (e.asset.get() == asset) return &e.path;
    return nullptr;
}

// Keys hold the bare address of the source, so entries left behind could match a new source at
// that address. Assets still shared elsewhere stay alive.
void AssetCache::dropSource(const DataSource* source) {
    std::erase_if(cache_, [&](auto& kv) { return kv.second.source == source; });
}

} // namespace engine
