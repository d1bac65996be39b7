#pragma once
// The scene loader's private side, shared by its source files: a parsed scene file and the builder
// that makes objects from it (scene loads and prefab copies). Only engine/scene includes it.
#include "engine/core/TypeRegistry.h"
#include "engine/scene/DataSource.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class World;
class Scene;
class SceneObject;

struct SceneFile {
    std::shared_ptr<DataSource> source;
    std::string path;
    Json doc;
    struct PrefabDef {
        const SceneFile* file; // owner of json (kept alive through includes)
        const Json* json;
    };
    std::map<std::string, PrefabDef> prefabs; // own and included
    std::vector<std::shared_ptr<const SceneFile>> includes;
    std::map<std::string, int> layers;
};

namespace detail {

// Keeps included files alive while their templates are used.
struct FileKeeper {
    std::vector<std::shared_ptr<const SceneFile>> all;
    void add(const std::shared_ptr<const SceneFile>& f) {
        all.push_back(f);
        for (auto& i : f->includes)
            add(i);
    }
    std::shared_ptr<const SceneFile> find(const SceneFile* raw) const {
        for (auto& f : all)
            if (f.get() == raw) return f;
        return nullptr;
    }
};

inline constexpr int kMaxObjectDepth = 256;

class SceneBuilder : public ReadContext {
public:
    SceneBuilder(World& w, Scene& s, std::shared_ptr<const SceneFile> file);

    World& world_;
    Scene& scene_;
    std::vector<SceneObject*> roots;

    struct Scope {
        std::shared_ptr<const SceneFile> file;
        SceneObject* root; // null: the scene's own objects
        std::string rootName;
    };

    SceneObject* buildObject(const Json& j, SceneObject* parent);
    bool finish();
    bool resolveRef(const Json& v, std::type_index target, std::function<bool(Object*)> assign) override;
    bool resolveAsset(const Json& v, std::type_index target,
                      std::function<void(std::shared_ptr<void>)> assign) override;

private:
    struct Pending {
        Scope scope;
        std::string path;
        std::string component;
        std::type_index target;
        std::function<bool(Object*)> assign;
        std::string where;
    };

    SceneObject* findInScope(const Scope& s, const std::string& path);
    void resolve(Pending& p);
    int layerOf(const Json& v);
    void applyCommon(SceneObject& o, const Json& j);
    void applyTransform(SceneObject& o, const Json& t);
    void addComponent(SceneObject& o, const Json& c);
    SceneObject* buildInstance(const Json& j, SceneObject* parent);

public:
    SceneObject* buildTemplate(const SceneFile::PrefabDef& def, const std::string& name, SceneObject* parent);
    std::vector<std::string> swapPath(std::vector<std::string> p);
    void push(const std::string& s);
    void pop();

private:
    void applyOverrides(SceneObject& inst, const Json& ov);
    void overrideComponent(SceneObject& o, const std::string& key, const Json& fields);

    std::vector<Scope> scopes_;
    std::vector<Pending> pending_;
    std::vector<std::string> pathCopy_;
    FileKeeper keeper_;
    bool pendingScopeRoot_ = false;
    int depth_ = 0; // objects being built, outermost first
};

// The first error of a file (with the file's name) and how many more there were.
std::string fileError(const SceneFile& f, const std::vector<std::string>& errors);
// Takes back the objects of a load that failed.
void destroyBuilt(World& world, std::vector<SceneObject*>& roots);

} // namespace detail

} // namespace engine
