#include "engine/scene/Assets.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::type_index, AssetLoader>& loaders() {
    static std::unordered_map<std::type_index, AssetLoader> map;
    return map;
}

std::shared_ptr<void> loadRecordAsset(const TypeInfo& type, const std::string& text, const std::string& path,
                                      std::string& error) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return nullptr;
    }
    auto obj = type.create();
    ReadContext ctx;
    ctx.strictKeys = true;
    if (!readFields(type, obj.get(), j, ctx)) {
        error = path + ": " + ctx.errors().front();
        return nullptr;
    }
    return obj;
}
} // namespace

void registerAssetLoader(std::type_index type, AssetLoader loader) { loaders()[type] = std::move(loader); }

std::shared_ptr<void> AssetCache::load(World& world, const std::shared_ptr<DataSource>& source,
                                       const std::string& path, std::type_index type, std::string& error) {
    auto key = std::make_tuple(source.get(), path, type);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.asset;
    std::shared_ptr<void> asset;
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
        asset = loadRecordAsset(*t, *text, path, error);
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

const std::string* AssetCache::pathOf(const void* asset) const {
    for (auto& [k, e] : cache_)
        if (e.asset.get() == asset) return &e.path;
    return nullptr;
}

void AssetCache::dropSource(const DataSource* source) {
    std::erase_if(cache_, [&](auto& kv) { return kv.second.source == source; });
}

} // namespace engine
