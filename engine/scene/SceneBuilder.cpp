/*
 * Turns parsed scene JSON into live objects in a Scene, including prefab instances with their
 * overrides. Objects are built depth first, and references between them are only queued, because a
 * target may come later in the file; finish() resolves the queue once everything exists. A stack
 * of scopes records which file and which template root the current JSON belongs to, and asset
 * paths, prefab names, layer names and references are read against its top. Most errors are
 * collected while building goes on, so one pass can report several, and the caller must look at
 * the result of finish() before keeping the objects.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ValueTraits.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"

#include <set>

namespace engine::detail {

namespace {

// Shared by plain objects and prefab instances; buildObject rejects "overrides" and buildInstance
// rejects "rect" on top of this check.
const std::set<std::string> kObjectKeys = {"name",      "tag",        "layer",    "active", "rect",
                                           "transform", "components", "children", "prefab", "overrides"};
const std::set<std::string> kTransformKeys = {"position",  "rotation", "scale",     "anchorMin",
                                              "anchorMax", "pivot",    "sizeDelta", "anchoredPosition"};
// Using one of these in a transform makes the object a rect even without "rect": true.
const std::set<std::string> kRectKeys = {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"};
const std::set<std::string> kOverrideKeys = {"name", "tag", "layer", "active", "transform", "components"};

} // namespace

// The first scope has a null root, which findInScope takes to mean that paths start at the scene's
// root objects.
SceneBuilder::SceneBuilder(World& w, Scene& s, std::shared_ptr<const SceneFile> file) : world_(w), scene_(s) {
    strictKeys = true;
    keeper_.add(file);
    scopes_.push_back(Scope{file, nullptr, {}});
}

// Returns null only when no object could be made; bad keys or values are recorded as errors and
// the object is still built. A prefab instance uses two levels of depth, one for the instance
// entry and one for the root of its template.
SceneObject* SceneBuilder::buildObject(const Json& j, SceneObject* parent) {
    // Children and prefab instances nest through here; past the limit the file is rejected.
    if (depth_ >= kMaxObjectDepth) {
        error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // Counts the level back down on every return path, including the early ones.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(depth_);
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
    // The kind of transform is settled before the object is created, so the keys are looked at
    // here and their values are read later in applyTransform.
    if (j.contains("transform") && j["transform"].is_object())
        for (auto it = j["transform"].begin(); it != j["transform"].end(); ++it)
            if (kRectKeys.count(it.key())) rect = true;
    SceneObject& o = scene_.createObject(name, parent, rect);
    // A template root built without a parent is also recorded here, so buildInstance doesn't add
    // it again. destroyBuilt can later remove what this list holds.
    if (!parent) roots.push_back(&o);
    // The first object created after buildTemplate opens a scope becomes that scope's root. The
    // flag is cleared before components and children are read, so a child can't take the role and
    // references queued by the root's own components already carry it.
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
            for (auto& c : cs)
                addComponent(o, c);
    }
    if (j.contains("children")) {
        const Json& ch = j["children"];
        if (!ch.is_array())
            error("children: expected a list");
        else
            for (auto& c : ch)
                buildObject(c, &o);
    }
    pop();
    return &o;
}

// Call this after the last buildObject: references are looked up in the finished tree, with
// instance names and overrides already applied. The result also covers errors from the building
// itself.
bool SceneBuilder::finish() {
    for (auto& p : pending_)
        resolve(p);
    return ok();
}

// True means the reference is well formed and queued, not that its target exists. Shape and
// component type are checked now.
bool SceneBuilder::resolveRef(const Json& v, std::type_index target, std::function<bool(Object*)> assign) {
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
    // The scope is copied because its template will have been popped from the stack by the time
    // finish() runs. The current path is stored as well, so that a late error still points at the
    // field that made the reference.
    pending_.push_back(
        Pending{scopes_.back(), v["ref"].get<std::string>(), comp, target, std::move(assign), where()});
    return true;
}

// Prefab fields get a handle to a template, and other targets go through the AssetCache. Both read
// "asset" relative to the file of the current scope, so a template from an included file finds
// assets next to itself rather than next to the scene using it.
bool SceneBuilder::resolveAsset(const Json& v, std::type_index target,
                                std::function<void(std::shared_ptr<void>)> assign) {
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
        // Without "asset" the template comes from the current file; with it, that other scene file
        // is parsed from the same source.
        std::shared_ptr<const SceneFile> from = file;
        if (v.contains("asset")) {
            auto p = v["asset"].is_string() ? joinDataPath(file->path, v["asset"].get<std::string>())
                                            : std::nullopt;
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
        // The handle shares ownership of the parsed file, so the template's JSON stays available
        // after this builder is gone.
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

// In a template scope the first segment must be the root's name as written in the template, so
// renaming an instance doesn't break references inside it. With rootName "Door", "Door/Hinge"
// looks for "Hinge" below that instance's root, even if the instance is now called "Gate".
SceneObject* SceneBuilder::findInScope(const Scope& s, const std::string& path) {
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

// With a component name, the first matching component must suit the field, and later ones aren't
// tried.
void SceneBuilder::resolve(Pending& p) {
    SceneObject* o = findInScope(p.scope, p.path);
    if (!o) return errorAt(p.where, "dangling reference '" + p.path + "'");
    if (!p.component.empty()) {
        const TypeInfo* t = TypeRegistry::instance().find(p.component);
        for (auto& c : o->components())
            if (t->isInstance(c.get())) {
                if (!p.assign(c.get()))
                    errorAt(p.where, "'" + p.path + "' " + p.component + " is not of the field's type");
                return;
            }
        return errorAt(p.where, "no " + p.component + " on '" + p.path + "'");
    }
    // With no component named, assign acts as the type test: the object itself is offered first,
    // then its components in order, until one is accepted.
    if (p.assign(o)) return;
    for (auto& c : o->components())
        if (p.assign(c.get())) return;
    const TypeInfo* t = TypeRegistry::instance().find(p.target);
    errorAt(p.where, "no " + (t ? t->name : std::string("matching component")) + " on '" + p.path + "'");
}

// A name known to the world wins over the number the file gives it. A name found only in the file
// is registered with the world: if the file maps "Enemies" to 9 and the world doesn't know it, 9
// is returned and later lookups find it in the world.
int SceneBuilder::layerOf(const Json& v) {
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

// Handles the keys that plain objects, instances and override entries have in common. Absent keys
// leave the object as it is, so an instance changes only what it names.
void SceneBuilder::applyCommon(SceneObject& o, const Json& j) {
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

void SceneBuilder::applyTransform(SceneObject& o, const Json& t) {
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
            // The setters run only after a successful read, so a bad value records an error and
            // keeps the old transform.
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

// The component is attached before its fields are read, so it stays on the object even when a
// field is bad; the recorded error is what makes finish() fail.
void SceneBuilder::addComponent(SceneObject& o, const Json& c) {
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
        // "type" was needed only to pick the class and would otherwise be read as a field.
        fields.erase("type");
        // Fields whose names the component object reserves ("type") go inside "fields".
        Json inner;
        // Given {"type": "T", "speed": 2, "fields": {"type": "x"}}, the first read sets speed and
        // the second sets T's own field "type". A type that has a field called "fields" keeps it
        // as an ordinary value.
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

// Builds the template first and then applies the instance's changes to the result. Order matters:
// overrides run after the instance's own tag, layer and transform, so an override with an empty
// key has the last word on those. They also run before extra components and children are added, so
// override paths and component indexes see only what the template made.
SceneObject* SceneBuilder::buildInstance(const Json& j, SceneObject* parent) {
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
    // The stack starts with one scope for the file, so up to 32 templates can be open inside each
    // other before this stops a prefab that contains itself.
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
            for (auto& c : j["components"])
                addComponent(*o, c);
        else
            error("components: expected a list");
    }
    if (j.contains("children")) {
        if (j["children"].is_array())
            for (auto& c : j["children"])
                buildObject(c, o);
        else
            error("children: expected a list");
    }
    pop();
    return o;
}

// Builds the template in a scope of its own, so names and paths inside it are read against the
// file that defines it.
SceneObject* SceneBuilder::buildTemplate(const SceneFile::PrefabDef& def, const std::string& name,
                                         SceneObject* parent) {
    // If the keeper can't find the defining file yet, the file of the current scope is added and
    // the lookup is repeated.
    auto owner = keeper_.find(def.file);
    if (!owner) {
        keeper_.add(scopes_.back().file);
        owner = keeper_.find(def.file);
    }
    // This fallback must match the default name in buildObject, or references to an unnamed root
    // would miss it.
    std::string rootName = def.json->contains("name") && (*def.json)["name"].is_string()
                               ? (*def.json)["name"].get<std::string>()
                               : std::string("Object");
    scopes_.push_back(Scope{owner, nullptr, rootName});
    pendingScopeRoot_ = true;
    // Errors inside the template are reported from its own file, as in "file, prefabs, name",
    // instead of below the instance. fileError relies on the message then starting with that file.
    auto saved = swapPath({owner->path, "prefabs", name});
    SceneObject* o = buildObject(*def.json, parent);
    swapPath(saved);
    // Still set if buildObject failed before creating an object; left on, it would make the next
    // unrelated object the root of its scope.
    pendingScopeRoot_ = false;
    scopes_.pop_back();
    return o;
}

// Replaces the whole error path and returns the old one, so that a second call with the result
// restores it. Entries come off the end and are inserted at the front, which keeps the order:
// popping "b" and then "a" gives back "a", "b".
std::vector<std::string> SceneBuilder::swapPath(std::vector<std::string> p) {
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

// Keeps pathCopy_ in step with the base class. swapPath pops the base once for each entry in the
// copy, so the two must have the same depth.
void SceneBuilder::push(const std::string& s) {
    pathCopy_.push_back(s);
    ReadContext::push(s);
}

void SceneBuilder::pop() {
    pathCopy_.pop_back();
    ReadContext::pop();
}

// Keys are paths below the instance root, and an empty key means the root itself, shown as "." in
// messages. A bad entry is reported and skipped while the others still apply.
void SceneBuilder::applyOverrides(SceneObject& inst, const Json& ov) {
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
                for (auto c = cs.begin(); c != cs.end(); ++c)
                    overrideComponent(*target, c.key(), c.value());
            }
        }
        pop();
    }
    pop();
}

// Changes fields on a component that is already there and doesn't add one. "T#1" means the second
// component matching T, and plain "T" means index 0.
void SceneBuilder::overrideComponent(SceneObject& o, const std::string& key, const Json& fields) {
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

// Needs at least one error, since it shows the first and only counts the rest: three errors end in
// "(and 2 more)".
std::string fileError(const SceneFile& f, const std::vector<std::string>& errors) {
    std::string msg = errors.front();
    // Errors inside templates of included files already start with that file.
    if (msg.rfind(f.path, 0) != 0) msg = f.path + ": " + msg;
    if (errors.size() > 1) msg += " (and " + std::to_string(errors.size() - 1) + " more)";
    return msg;
}

// Undoes a build, last root first, and empties the list so that no pointers to destroyed objects
// remain in it.
void destroyBuilt(World& world, std::vector<SceneObject*>& roots) {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        world.destroyImmediate(**it);
    roots.clear();
}

} // namespace engine::detail
