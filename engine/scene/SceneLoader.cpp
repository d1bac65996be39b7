#include "engine/scene/SceneLoader.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTraits.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

namespace engine {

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

namespace {

const std::set<std::string> kTopKeys = {"objects", "prefabs", "includes", "layers"};
const std::set<std::string> kObjectKeys = {"name", "tag",        "layer",    "active",   "rect",   "transform",
                                           "components", "children", "prefab", "overrides"};
const std::set<std::string> kTransformKeys = {"position", "rotation", "scale", "anchorMin", "anchorMax",
                                              "pivot",    "sizeDelta", "anchoredPosition"};
const std::set<std::string> kRectKeys = {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"};
const std::set<std::string> kOverrideKeys = {"name", "tag", "layer", "active", "transform", "components"};

std::shared_ptr<const SceneFile> parseRec(const std::shared_ptr<DataSource>& source, const std::string& path,
                                          std::vector<std::string>& stack, std::string& error) {
    for (auto& s : stack)
        if (s == path) {
            error = path + ": includes itself";
            return nullptr;
        }
    auto text = source->read(path);
    if (!text) {
        error = path + ": missing scene file in " + source->describe();
        return nullptr;
    }
    auto file = std::make_shared<SceneFile>();
    file->source = source;
    file->path = path;
    file->doc = Json::parse(*text, nullptr, false);
    if (file->doc.is_discarded()) {
        error = path + ": not valid JSON";
        return nullptr;
    }
    if (!file->doc.is_object()) {
        error = path + ": a scene file is a JSON object";
        return nullptr;
    }
    for (auto it = file->doc.begin(); it != file->doc.end(); ++it)
        if (!kTopKeys.count(it.key())) {
            error = path + ": unknown key '" + it.key() + "'";
            return nullptr;
        }
    if (file->doc.contains("layers")) {
        const Json& l = file->doc["layers"];
        if (!l.is_object()) {
            error = path + ": layers: expected an object of name: number";
            return nullptr;
        }
        for (auto it = l.begin(); it != l.end(); ++it) {
            if (!it.value().is_number_integer() || it.value().get<int>() < 8 || it.value().get<int>() > 31) {
                error = path + ": layers/" + it.key() + ": a scene layer is a number from 8 to 31";
                return nullptr;
            }
            file->layers[it.key()] = it.value().get<int>();
        }
    }
    stack.push_back(path);
    if (file->doc.contains("includes")) {
        const Json& inc = file->doc["includes"];
        if (!inc.is_array()) {
            error = path + ": includes: expected a list of file names";
            return nullptr;
        }
        for (auto& i : inc) {
            if (!i.is_string()) {
                error = path + ": includes: expected a list of file names";
                return nullptr;
            }
            auto joined = joinDataPath(path, i.get<std::string>());
            if (!joined) {
                error = path + ": includes: bad file name '" + i.get<std::string>() + "'";
                return nullptr;
            }
            auto child = parseRec(source, *joined, stack, error);
            if (!child) return nullptr;
            for (auto& [n, d] : child->prefabs) file->prefabs[n] = d;
            for (auto& [n, l] : child->layers) file->layers.emplace(n, l);
            file->includes.push_back(child);
        }
    }
    stack.pop_back();
    if (file->doc.contains("prefabs")) {
        const Json& p = file->doc["prefabs"];
        if (!p.is_object()) {
            error = path + ": prefabs: expected an object of name: template";
            return nullptr;
        }
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.value().is_object()) {
                error = path + ": prefabs/" + it.key() + ": a template is an object";
                return nullptr;
            }
            file->prefabs[it.key()] = SceneFile::PrefabDef{file.get(), &it.value()};
        }
    }
    if (file->doc.contains("objects") && !file->doc["objects"].is_array()) {
        error = path + ": objects: expected a list";
        return nullptr;
    }
    return file;
}

// Keeps included files alive while their templates are used.
struct FileKeeper {
    std::vector<std::shared_ptr<const SceneFile>> all;
    void add(const std::shared_ptr<const SceneFile>& f) {
        all.push_back(f);
        for (auto& i : f->includes) add(i);
    }
    std::shared_ptr<const SceneFile> find(const SceneFile* raw) const {
        for (auto& f : all)
            if (f.get() == raw) return f;
        return nullptr;
    }
};

class Builder : public ReadContext {
public:
    Builder(World& w, Scene& s, std::shared_ptr<const SceneFile> file) : world_(w), scene_(s) {
        strictKeys = true;
        keeper_.add(file);
        scopes_.push_back(Scope{file, nullptr, {}});
    }

    World& world_;
    Scene& scene_;
    std::vector<SceneObject*> roots;

    struct Scope {
        std::shared_ptr<const SceneFile> file;
        SceneObject* root; // null: the scene's own objects
        std::string rootName;
    };

    SceneObject* buildObject(const Json& j, SceneObject* parent) {
        if (!j.is_object()) {
            error("an object is a JSON object");
            return nullptr;
        }
        if (j.contains("prefab")) return buildInstance(j, parent);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key()) || it.key() == "overrides") error("unknown key '" + it.key() + "'");
        std::string name = "Object";
        if (j.contains("name")) {
            if (j["name"].is_string())
                name = j["name"].get<std::string>();
            else
                error("name: expected a string");
        }
        bool rect = j.contains("rect") && j["rect"].is_boolean() && j["rect"].get<bool>();
        if (j.contains("rect") && !j["rect"].is_boolean()) error("rect: expected a bool");
        if (j.contains("transform") && j["transform"].is_object())
            for (auto it = j["transform"].begin(); it != j["transform"].end(); ++it)
                if (kRectKeys.count(it.key())) rect = true;
        SceneObject& o = scene_.createObject(name, parent, rect);
        if (!parent) roots.push_back(&o);
        if (pendingScopeRoot_) {
            scopes_.back().root = &o;
            pendingScopeRoot_ = false;
        }
        push(name);
        applyCommon(o, j);
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array())
                error("components: expected a list");
            else
                for (auto& c : cs) addComponent(o, c);
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array())
                error("children: expected a list");
            else
                for (auto& c : ch) buildObject(c, &o);
        }
        pop();
        return &o;
    }

    bool finish() {
        for (auto& p : pending_) resolve(p);
        return ok();
    }

    bool resolveRef(const Json& v, std::type_index target, std::function<bool(Object*)> assign) override {
        if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) {
            error("a reference is {\"ref\": \"path\"} with an optional \"component\"");
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "ref" && it.key() != "component") {
                error("unknown key '" + it.key() + "' in a reference");
                return false;
            }
        std::string comp;
        if (v.contains("component")) {
            if (!v["component"].is_string()) {
                error("component: expected a type name");
                return false;
            }
            comp = v["component"].get<std::string>();
            const TypeInfo* t = TypeRegistry::instance().find(comp);
            if (!t || t->kind != TypeKind::Component) {
                error("unknown component type '" + comp + "'");
                return false;
            }
        }
        pending_.push_back(Pending{scopes_.back(), v["ref"].get<std::string>(), comp, target, std::move(assign), where()});
        return true;
    }

    bool resolveAsset(const Json& v, std::type_index target, std::function<void(std::shared_ptr<void>)> assign) override {
        if (!v.is_object()) {
            error("an asset is {\"asset\": \"path\"} or {\"prefab\": \"name\"}");
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "asset" && it.key() != "prefab") {
                error("unknown key '" + it.key() + "' in an asset");
                return false;
            }
        const auto& file = scopes_.back().file;
        if (target == std::type_index(typeid(Prefab))) {
            if (!v.contains("prefab") || !v["prefab"].is_string()) {
                error("a prefab field is {\"prefab\": \"name\"}, optionally with \"asset\"");
                return false;
            }
            std::shared_ptr<const SceneFile> from = file;
            if (v.contains("asset")) {
                auto p = v["asset"].is_string() ? joinDataPath(file->path, v["asset"].get<std::string>()) : std::nullopt;
                std::string err;
                from = p ? parseSceneFile(file->source, *p, err) : nullptr;
                if (!from) {
                    error(p ? err : "bad asset path");
                    return false;
                }
            }
            std::string name = v["prefab"].get<std::string>();
            auto it = from->prefabs.find(name);
            if (it == from->prefabs.end()) {
                error("unknown prefab '" + name + "'");
                return false;
            }
            auto pf = std::make_shared<Prefab>();
            pf->file = from;
            pf->name = name;
            assign(pf);
            return true;
        }
        if (!v.contains("asset") || !v["asset"].is_string()) {
            error("an asset is {\"asset\": \"path\"}");
            return false;
        }
        auto p = joinDataPath(file->path, v["asset"].get<std::string>());
        if (!p) {
            error("bad asset path '" + v["asset"].get<std::string>() + "'");
            return false;
        }
        std::string err;
        auto asset = world_.store<AssetCache>().load(world_, file->source, *p, target, err);
        if (!asset) {
            error(err);
            return false;
        }
        assign(asset);
        return true;
    }

private:
    struct Pending {
        Scope scope;
        std::string path;
        std::string component;
        std::type_index target;
        std::function<bool(Object*)> assign;
        std::string where;
    };

    SceneObject* findInScope(const Scope& s, const std::string& path) {
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        SceneObject* base = nullptr;
        if (s.root) {
            if (first == s.rootName) base = s.root;
        } else {
            // Roots may share a name: take the first under which the whole path exists.
            for (SceneObject* r : roots)
                if (r->name() == first && (rest.empty() || r->find(rest))) {
                    base = r;
                    break;
                }
        }
        if (!base) return nullptr;
        return rest.empty() ? base : base->find(rest);
    }

    void resolve(Pending& p) {
        SceneObject* o = findInScope(p.scope, p.path);
        if (!o) return errorAt(p.where, "dangling reference '" + p.path + "'");
        if (!p.component.empty()) {
            const TypeInfo* t = TypeRegistry::instance().find(p.component);
            for (auto& c : o->components())
                if (t->isInstance(c.get())) {
                    if (!p.assign(c.get())) errorAt(p.where, "'" + p.path + "' " + p.component + " is not of the field's type");
                    return;
                }
            return errorAt(p.where, "no " + p.component + " on '" + p.path + "'");
        }
        if (p.assign(o)) return;
        for (auto& c : o->components())
            if (p.assign(c.get())) return;
        const TypeInfo* t = TypeRegistry::instance().find(p.target);
        errorAt(p.where, "no " + (t ? t->name : std::string("matching component")) + " on '" + p.path + "'");
    }

    int layerOf(const Json& v) {
        if (v.is_number_integer()) {
            int l = v.get<int>();
            if (l < 0 || l > 31) error("layer: a number from 0 to 31");
            return l;
        }
        if (v.is_string()) {
            std::string n = v.get<std::string>();
            auto& names = world_.store<LayerNames>();
            int l = names.nameToLayer(n);
            if (l >= 0) return l;
            auto& fl = scopes_.back().file->layers;
            if (auto it = fl.find(n); it != fl.end()) {
                names.set(it->second, n);
                return it->second;
            }
            error("layer: unknown layer '" + n + "'");
            return 0;
        }
        error("layer: expected a number or a name");
        return 0;
    }

    void applyCommon(SceneObject& o, const Json& j) {
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                o.setTag(j["tag"].get<std::string>());
            else
                error("tag: expected a string");
        }
        if (j.contains("layer")) o.setLayer(layerOf(j["layer"]));
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                o.setActive(j["active"].get<bool>());
            else
                error("active: expected a bool");
        }
        if (j.contains("transform")) applyTransform(o, j["transform"]);
    }

    void applyTransform(SceneObject& o, const Json& t) {
        push("transform");
        if (!t.is_object()) {
            error("expected an object");
            pop();
            return;
        }
        Transform& tr = o.transform();
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& k = it.key();
            push(k);
            if (!kTransformKeys.count(k)) {
                error("unknown key");
            } else if (k == "position") {
                glm::vec3 v = tr.localPosition();
                if (ValueTraits<glm::vec3>::read(v, it.value(), *this)) tr.setLocalPosition(v);
            } else if (k == "rotation") {
                glm::quat q;
                if (ValueTraits<glm::quat>::read(q, it.value(), *this)) tr.setLocalRotation(q);
            } else if (k == "scale") {
                glm::vec3 v = tr.localScale();
                if (ValueTraits<glm::vec3>::read(v, it.value(), *this)) tr.setLocalScale(v);
            } else if (RectTransform* r = o.makeRect().asRect()) {
                glm::vec2 v{0.0f};
                if (ValueTraits<glm::vec2>::read(v, it.value(), *this)) {
                    if (k == "anchorMin") r->anchorMin = v;
                    if (k == "anchorMax") r->anchorMax = v;
                    if (k == "pivot") r->pivot = v;
                    if (k == "sizeDelta") r->sizeDelta = v;
                    if (k == "anchoredPosition") r->setAnchoredPosition(v);
                }
            }
            pop();
        }
        pop();
    }

    void addComponent(SceneObject& o, const Json& c) {
        push("components");
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            error("a component is an object with a \"type\"");
            pop();
            return;
        }
        std::string type = c["type"].get<std::string>();
        push(type);
        const TypeInfo* t = TypeRegistry::instance().find(type);
        if (!t || t->kind != TypeKind::Component || !t->addTo) {
            error("unknown component type '" + type + "'");
        } else {
            Component& comp = t->addTo(o);
            Json fields = c;
            fields.erase("type");
            // Fields whose names the component object reserves ("type") go inside "fields".
            Json inner;
            if (fields.contains("fields") && fields["fields"].is_object() && !t->ownField("fields")) {
                inner = fields["fields"];
                fields.erase("fields");
            }
            readFields(*t, t->fromComponent(&comp), fields, *this);
            if (!inner.is_null()) readFields(*t, t->fromComponent(&comp), inner, *this);
        }
        pop();
        pop();
    }

    SceneObject* buildInstance(const Json& j, SceneObject* parent) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key()) || it.key() == "rect") error("unknown key '" + it.key() + "'");
        if (!j["prefab"].is_string()) {
            error("prefab: expected a template name");
            return nullptr;
        }
        std::string name = j["prefab"].get<std::string>();
        const auto& file = scopes_.back().file;
        auto it = file->prefabs.find(name);
        if (it == file->prefabs.end()) {
            error("unknown prefab '" + name + "'");
            return nullptr;
        }
        if (scopes_.size() > 32) {
            error("prefab '" + name + "' nests too deep (does it contain itself?)");
            return nullptr;
        }
        SceneObject* o = buildTemplate(it->second, name, parent);
        if (!o) return nullptr;
        // What the instance sets is read in the scope that writes it.
        push(o->name());
        if (j.contains("name")) {
            if (j["name"].is_string())
                o->setName(j["name"].get<std::string>());
            else
                error("name: expected a string");
        }
        applyCommon(*o, j);
        if (j.contains("overrides")) applyOverrides(*o, j["overrides"]);
        if (j.contains("components")) {
            if (j["components"].is_array())
                for (auto& c : j["components"]) addComponent(*o, c);
            else
                error("components: expected a list");
        }
        if (j.contains("children")) {
            if (j["children"].is_array())
                for (auto& c : j["children"]) buildObject(c, o);
            else
                error("children: expected a list");
        }
        pop();
        return o;
    }

public:
    SceneObject* buildTemplate(const SceneFile::PrefabDef& def, const std::string& name, SceneObject* parent) {
        auto owner = keeper_.find(def.file);
        if (!owner) {
            keeper_.add(scopes_.back().file);
            owner = keeper_.find(def.file);
        }
        std::string rootName = def.json->contains("name") && (*def.json)["name"].is_string()
                                   ? (*def.json)["name"].get<std::string>()
                                   : std::string("Object");
        scopes_.push_back(Scope{owner, nullptr, rootName});
        pendingScopeRoot_ = true;
        auto saved = swapPath({owner->path, "prefabs", name});
        SceneObject* o = buildObject(*def.json, parent);
        swapPath(saved);
        pendingScopeRoot_ = false;
        scopes_.pop_back();
        return o;
    }

    std::vector<std::string> swapPath(std::vector<std::string> p) {
        std::vector<std::string> old;
        // ReadContext keeps its path private: rebuild it through push/pop.
        while (!pathCopy_.empty()) {
            old.insert(old.begin(), pathCopy_.back());
            pathCopy_.pop_back();
            ReadContext::pop();
        }
        for (auto& s : p) {
            pathCopy_.push_back(s);
            ReadContext::push(s);
        }
        return old;
    }
    void push(const std::string& s) {
        pathCopy_.push_back(s);
        ReadContext::push(s);
    }
    void pop() {
        pathCopy_.pop_back();
        ReadContext::pop();
    }

private:
    void applyOverrides(SceneObject& inst, const Json& ov) {
        push("overrides");
        if (!ov.is_object()) {
            error("expected an object of path: changes");
            pop();
            return;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            push(it.key().empty() ? std::string(".") : it.key());
            SceneObject* target = it.key().empty() ? &inst : inst.find(it.key());
            if (!target) {
                error("no object '" + it.key() + "' in the prefab");
                pop();
                continue;
            }
            const Json& ch = it.value();
            if (!ch.is_object()) {
                error("expected an object");
                pop();
                continue;
            }
            for (auto k = ch.begin(); k != ch.end(); ++k)
                if (!kOverrideKeys.count(k.key())) error("unknown key '" + k.key() + "'");
            if (ch.contains("name") && ch["name"].is_string()) target->setName(ch["name"].get<std::string>());
            applyCommon(*target, ch);
            if (ch.contains("components")) {
                const Json& cs = ch["components"];
                if (!cs.is_object()) {
                    error("components: expected an object of type: fields");
                } else {
                    for (auto c = cs.begin(); c != cs.end(); ++c) overrideComponent(*target, c.key(), c.value());
                }
            }
            pop();
        }
        pop();
    }

    void overrideComponent(SceneObject& o, const std::string& key, const Json& fields) {
        push(key);
        std::string type = key;
        int index = 0;
        if (auto hash = key.find('#'); hash != std::string::npos) {
            type = key.substr(0, hash);
            index = std::atoi(key.c_str() + hash + 1);
        }
        const TypeInfo* t = TypeRegistry::instance().find(type);
        if (!t || t->kind != TypeKind::Component) {
            error("unknown component type '" + type + "'");
            pop();
            return;
        }
        int seen = 0;
        for (auto& c : o.components())
            if (t->isInstance(c.get()) && seen++ == index) {
                readFields(*t, t->fromComponent(c.get()), fields, *this);
                pop();
                return;
            }
        error("no " + key + " on '" + o.name() + "' to override");
        pop();
    }

    std::vector<Scope> scopes_;
    std::vector<Pending> pending_;
    std::vector<std::string> pathCopy_;
    FileKeeper keeper_;
    bool pendingScopeRoot_ = false;
};

std::string fileError(const SceneFile& f, const std::vector<std::string>& errors) {
    std::string msg = errors.front();
    // Errors inside templates of included files already start with that file.
    if (msg.rfind(f.path, 0) != 0) msg = f.path + ": " + msg;
    if (errors.size() > 1) msg += " (and " + std::to_string(errors.size() - 1) + " more)";
    return msg;
}

void destroyBuilt(World& world, std::vector<SceneObject*>& roots) {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) world.destroyImmediate(**it);
    roots.clear();
}

} // namespace

std::shared_ptr<const SceneFile> parseSceneFile(const std::shared_ptr<DataSource>& source, const std::string& path,
                                                std::string& error) {
    std::vector<std::string> stack;
    return parseRec(source, path, stack, error);
}

PreparedScene prepareScene(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                           const std::string& sceneName, std::string& error) {
    auto file = parseSceneFile(source, path, error);
    if (!file) return {};
    Scene& scene = world.createScene(sceneName);
    scene.setPath(path);
    // The layers the scene defines are known to its components whether or not an object uses them.
    auto& names = world.store<LayerNames>();
    for (auto& [name, layer] : file->layers)
        if (names.nameToLayer(name) < 0 && names.layerToName(layer).empty()) names.set(layer, name);
    world.beginLoad();
    Builder b(world, scene, file);
    b.push("objects");
    if (file->doc.contains("objects"))
        for (auto& o : file->doc["objects"]) b.buildObject(o, nullptr);
    b.pop();
    if (!b.finish()) {
        error = fileError(*file, b.errors());
        destroyBuilt(world, b.roots);
        world.endLoad({});
        world.unloadSceneNow(scene);
        return {};
    }
    return PreparedScene{&scene, b.roots};
}

bool activatePrepared(World& world, PreparedScene& prepared, std::string& error) {
    auto faults = world.endLoad(prepared.roots);
    if (faults.empty()) return true;
    for (auto& f : faults) world.log().error(Validation::describe(f));
    error = Validation::describe(faults.front());
    world.unloadSceneNow(*prepared.scene);
    prepared = {};
    return false;
}

Scene* loadSceneFile(World& world, const std::shared_ptr<DataSource>& source, const std::string& path,
                     const std::string& sceneName, std::string& error) {
    PreparedScene p = prepareScene(world, source, path, sceneName, error);
    if (!p) return nullptr;
    if (!activatePrepared(world, p, error)) return nullptr;
    return p.scene;
}

SceneObject* instantiate(World& world, const Prefab& prefab, SceneObject* parent, std::string* error, Scene* scene) {
    std::string err;
    auto fail = [&](const std::string& m) -> SceneObject* {
        world.log().error("Instantiate of prefab '" + prefab.name + "' failed: " + m);
        if (error) *error = m;
        return nullptr;
    };
    if (!prefab.file) return fail("no file");
    auto it = prefab.file->prefabs.find(prefab.name);
    if (it == prefab.file->prefabs.end()) return fail("unknown prefab");
    Scene* target = parent ? parent->scene() : (scene ? scene : world.activeScene());
    if (!target) target = &world.createScene("Untitled");
    world.beginLoad();
    Builder b(world, *target, prefab.file);
    SceneObject* o = b.buildTemplate(it->second, prefab.name, parent);
    std::vector<SceneObject*> built;
    if (o) built.push_back(o);
    if (!b.finish() || !o) {
        destroyBuilt(world, built);
        world.endLoad({});
        return fail(b.errors().empty() ? std::string("empty template") : fileError(*prefab.file, b.errors()));
    }
    auto faults = world.endLoad(built);
    for (auto& f : faults) world.log().error(Validation::describe(f));
    return o;
}

namespace {

class CloneMap : public CopyContext {
public:
    std::unordered_map<Object*, Object*> map;
    Object* remap(Object* original) override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

SceneObject& cloneTree(World& world, Scene& scene, const SceneObject& src, SceneObject* parent, CloneMap& m,
                       std::vector<std::pair<Component*, const Component*>>& comps) {
    SceneObject& o = scene.createObject(src.name(), parent, src.transform().isRect());
    m.map[const_cast<SceneObject*>(&src)] = &o;
    o.setTag(src.tag());
    o.setLayer(src.layer());
    o.setActive(src.activeSelf());
    o.transform().setLocalPose(src.transform().localPosition(), src.transform().localRotation());
    o.transform().setLocalScale(src.transform().localScale());
    if (auto* r = src.rectTransform()) {
        auto* d = o.rectTransform();
        d->anchorMin = r->anchorMin;
        d->anchorMax = r->anchorMax;
        d->pivot = r->pivot;
        d->sizeDelta = r->sizeDelta;
    }
    auto& reg = TypeRegistry::instance();
    for (auto& c : src.components()) {
        if (c->destroyPending() || !c->alive()) continue;
        const TypeInfo* t = reg.of(*c);
        if (!t || !t->addTo || t->type != std::type_index(typeid(*c))) {
            world.log().warning("Instantiate: component of an unregistered type on '" + src.name() + "' is not copied");
            continue;
        }
        Component& nc = t->addTo(o);
        m.map[c.get()] = &nc;
        comps.emplace_back(&nc, c.get());
    }
    for (auto& ch : src.children())
        if (!ch->destroyPending()) cloneTree(world, scene, *ch, &o, m, comps);
    return o;
}

} // namespace

SceneObject* instantiate(World& world, const SceneObject& original, SceneObject* parent, Scene* scene) {
    Scene* target = parent ? parent->scene() : (scene ? scene : world.activeScene());
    if (!target) target = original.scene();
    if (!target) return nullptr;
    world.beginLoad();
    CloneMap m;
    std::vector<std::pair<Component*, const Component*>> comps;
    SceneObject& root = cloneTree(world, *target, original, parent, m, comps);
    auto& reg = TypeRegistry::instance();
    for (auto& [dst, src] : comps) {
        const TypeInfo* t = reg.of(*src);
        void* d = t->fromComponent(dst);
        const void* s = t->fromComponent(const_cast<Component*>(src));
        reg.forEachField(*t, d, [&](const FieldInfo& f, void* owner) {
            // The same field in the source sits at the same offset from its object.
            auto offset = static_cast<char*>(owner) - static_cast<char*>(d);
            f.copy(owner, static_cast<const char*>(s) + offset, m);
        });
    }
    auto faults = world.endLoad({&root});
    for (auto& f : faults) world.log().error(Validation::describe(f));
    return &root;
}

SceneObject* instantiate(World& world, const SceneObject& original, SceneObject* parent, const glm::vec3& position,
                         const glm::quat& rotation, bool worldSpace) {
    // The pose is set before awake, so the copy's hooks see it.
    world.beginLoad();
    SceneObject* o = instantiate(world, original, parent, nullptr);
    if (o) {
        if (worldSpace)
            o->transform().setPositionAndRotation(position, rotation);
        else
            o->transform().setLocalPose(position, rotation);
    }
    world.endLoad(o ? std::vector<SceneObject*>{o} : std::vector<SceneObject*>{});
    return o;
}

namespace {

std::string relativeTo(const std::string& fromFile, const std::string& target) {
    auto dirOf = [](const std::string& p) {
        auto s = p.rfind('/');
        return s == std::string::npos ? std::string() : p.substr(0, s);
    };
    std::string dir = dirOf(fromFile);
    std::string up;
    while (!dir.empty() && target.rfind(dir + "/", 0) != 0) {
        up += "../";
        dir = dirOf(dir);
    }
    return up + (dir.empty() ? target : target.substr(dir.size() + 1));
}

class SceneWriter : public WriteContext {
public:
    SceneWriter(const Scene& s, World& w) : scene_(s), world_(w) {}
    void writeRef(const Object* target, Json& out) override {
        out = nullptr;
        if (!target) return;
        if (auto* o = dynamic_cast<const SceneObject*>(target)) {
            out = Json{{"ref", o->path()}};
        } else if (auto* c = dynamic_cast<const Component*>(target)) {
            const TypeInfo* t = TypeRegistry::instance().of(*c);
            out = Json{{"ref", c->sceneObject().path()}};
            if (t) out["component"] = t->name;
        }
    }
    void writeAsset(const void* asset, std::type_index, Json& out) override {
        out = nullptr;
        if (!asset) return;
        if (auto* p = world_.store<AssetCache>().pathOf(asset)) out = Json{{"asset", relativeTo(scene_.path(), *p)}};
    }

private:
    const Scene& scene_;
    World& world_;
};

Json saveObject(const SceneObject& o, SceneWriter& w) {
    Json j = Json::object();
    j["name"] = o.name();
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (o.layer() != 0) j["layer"] = o.layer();
    if (!o.activeSelf()) j["active"] = false;
    Json t = Json::object();
    ValueTraits<glm::vec3>::write(o.transform().localPosition(), t["position"], w);
    ValueTraits<glm::quat>::write(o.transform().localRotation(), t["rotation"], w);
    ValueTraits<glm::vec3>::write(o.transform().localScale(), t["scale"], w);
    if (auto* r = o.rectTransform()) {
        ValueTraits<glm::vec2>::write(r->anchorMin, t["anchorMin"], w);
        ValueTraits<glm::vec2>::write(r->anchorMax, t["anchorMax"], w);
        ValueTraits<glm::vec2>::write(r->pivot, t["pivot"], w);
        ValueTraits<glm::vec2>::write(r->sizeDelta, t["sizeDelta"], w);
        j["rect"] = true;
    }
    j["transform"] = t;
    Json comps = Json::array();
    for (auto& c : o.components()) {
        const TypeInfo* ti = TypeRegistry::instance().of(*c);
        if (!ti || !ti->addTo) continue;
        Json cj = Json::object();
        cj["type"] = ti->name;
        Json fields = Json::object();
        writeFields(*ti, ti->fromComponent(c.get()), fields, w);
        if (fields.contains("type")) {
            cj["fields"] = Json{{"type", fields["type"]}};
            fields.erase("type");
        }
        for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = comps;
    Json children = Json::array();
    for (auto& ch : o.children())
        if (!ch->destroyPending()) children.push_back(saveObject(*ch, w));
    if (!children.empty()) j["children"] = children;
    return j;
}

} // namespace

Json saveScene(const Scene& scene) {
    SceneWriter w(scene, scene.world());
    Json objs = Json::array();
    for (auto& r : scene.roots())
        if (!r->destroyPending()) objs.push_back(saveObject(*r, w));
    return Json{{"objects", objs}};
}

std::string saveSceneText(const Scene& scene) { return saveScene(scene).dump(4); }

} // namespace engine
