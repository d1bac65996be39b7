#pragma once
// The scene bundles the launch-code flow has opened, found by name and unloaded together.
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Bundle;
class World;
template <class T> class TypeBuilder;
} // namespace engine

class AssetBundleManager : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Bundle>> loadedAssetBundles;

    // The registry in use (the first started one), or null.
    static AssetBundleManager* Instance(engine::World& world);

    void Add(const std::shared_ptr<engine::Bundle>& bundle);
    // Unloads with every object loaded from it; a bundle not in the list changes nothing.
    void Remove(const std::shared_ptr<engine::Bundle>& bundle);
    void RemoveAtIndex(int index);
    void RemoveAll();
    bool Contains(const std::shared_ptr<engine::Bundle>& bundle) const;
    bool Contains(const std::string& bundleName) const;
    std::vector<std::shared_ptr<engine::Bundle>>& GetList() { return loadedAssetBundles; }

    static void describe(engine::TypeBuilder<AssetBundleManager>& t);

protected:
    void start() override;

private:
    void unload(const engine::Bundle& bundle);
};
