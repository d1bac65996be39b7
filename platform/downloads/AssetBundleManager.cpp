/*
 * Holds shared ownership of opened bundles and unloads them from the world's BundleRegistry as
 * they are removed. The first component to start becomes the one Instance returns for its world;
 * before that Instance gives null. Each removal takes its entry off the list before it calls
 * unload.
 */
#include "platform/downloads/AssetBundleManager.h"

#include "engine/bundle/Bundle.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <algorithm>

namespace {
struct AssetBundleManagerSlot {
    engine::Ref<AssetBundleManager> instance;
};
} // namespace

AssetBundleManager* AssetBundleManager::Instance(engine::World& world) {
    auto* slot = world.findStore<AssetBundleManagerSlot>();
    return slot ? slot->instance.get() : nullptr;
}

void AssetBundleManager::start() {
    auto& slot = world().store<AssetBundleManagerSlot>();
    if (!slot.instance) slot.instance = this;
}

void AssetBundleManager::unload(const engine::Bundle& bundle) {
    engine::BundleRegistry::of(world()).unload(bundle.name(), true);
}

void AssetBundleManager::Add(const std::shared_ptr<engine::Bundle>& bundle) {
    // Null is dropped here because the removals and the search by name dereference entries
    // unchecked. Adding the same bundle twice lists it twice.
    if (bundle) loadedAssetBundles.push_back(bundle);
}

void AssetBundleManager::Remove(const std::shared_ptr<engine::Bundle>& bundle) {
    auto it = std::find(loadedAssetBundles.begin(), loadedAssetBundles.end(), bundle);
    if (it == loadedAssetBundles.end()) return;
    // The caller's reference may be an element of this very list, through GetList, and erase would
    // shift or destroy it; the copy keeps the bundle alive until unload has read its name.
    auto keep = *it;
    loadedAssetBundles.erase(it);
    unload(*keep);
}

void AssetBundleManager::RemoveAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(loadedAssetBundles.size())) return;
    auto keep = loadedAssetBundles[static_cast<std::size_t>(index)];
    loadedAssetBundles.erase(loadedAssetBundles.begin() + index);
    unload(*keep);
}

void AssetBundleManager::RemoveAll() {
    auto old = std::move(loadedAssetBundles);
    loadedAssetBundles = {};
    for (auto& b : old)
        unload(*b);
}

bool AssetBundleManager::Contains(const std::shared_ptr<engine::Bundle>& bundle) const {
    return std::find(loadedAssetBundles.begin(), loadedAssetBundles.end(), bundle) !=
           loadedAssetBundles.end();
}

bool AssetBundleManager::Contains(const std::string& bundleName) const {
    return std::any_of(loadedAssetBundles.begin(), loadedAssetBundles.end(),
                       [&](const auto& b) { return b->name() == bundleName; });
}

void AssetBundleManager::describe(engine::TypeBuilder<AssetBundleManager>&) {}
