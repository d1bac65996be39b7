/*
 * Makes live copies, either of a prefab template through SceneBuilder or of an existing object
 * tree. A tree is copied in two passes: first the objects and empty components are made and noted
 * in a map from original to copy, then the component fields are copied with references sent
 * through that map. Both ways run between beginLoad and endLoad, which returns the faults found;
 * these are logged and the copy is still returned.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"

#include <unordered_map>

namespace engine {

using detail::destroyBuilt;
using detail::fileError;
using detail::SceneBuilder;

SceneObject* instantiate(World& world, const Prefab& prefab, SceneObject* parent, std::string* error,
                         Scene* scene) {
    std::string err;
    auto fail = [&](const std::string& m) -> SceneObject* {
        world.log().error("Instantiate of prefab '" + prefab.name + "' failed: " + m);
        if (error) *error = m;
        return nullptr;
    };
    if (!prefab.file) return fail("no file");
    auto it = prefab.file->prefabs.find(prefab.name);
    if (it == prefab.file->prefabs.end()) return fail("unknown prefab");
    // A parent decides the scene, and the scene argument counts just for roots. Without either,
    // the active scene is used, or a new one if there is none.
    Scene* target = parent ? parent->scene() : (scene ? scene : world.activeScene());
    if (!target) target = &world.createScene("Untitled");
    world.beginLoad();
    SceneBuilder b(world, *target, prefab.file);
    SceneObject* o = b.buildTemplate(it->second, prefab.name, parent);
    std::vector<SceneObject*> built;
    if (o) built.push_back(o);
    // finish() stands first so that it runs even when no object was built. On failure the objects
    // are destroyed before endLoad gets an empty list, so the load is closed with nothing to wake.
    if (!b.finish() || !o) {
        destroyBuilt(world, built);
        world.endLoad({});
        return fail(b.errors().empty() ? std::string("empty template") : fileError(*prefab.file, b.errors()));
    }
    auto faults = world.endLoad(built);
    for (auto& f : faults)
        world.log().error(Validation::describe(f));
    return o;
}

namespace {

// Answers which object a copied reference should point to. An object outside the copied tree isn't
// in the map and comes back unchanged, so the copy shares it with the original; null stays null
// too.
class CloneMap : public CopyContext {
public:
    std::unordered_map<Object*, Object*> map;
    Object* remap(Object* original) override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

// Copies src and its children, parents first, and adds each new component to comps with its
// source. Component fields are not copied yet, because they may refer to objects further on in the
// tree that have no copy so far.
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
        // The type must match exactly: an entry for another type, such as a base class, would add
        // a component of that type instead. For a component skipped here, remap gives back the
        // original.
        if (!t || !t->addTo || t->type != std::type_index(typeid(*c))) {
            world.log().warning("Instantiate: component of an unregistered type on '" + src.name() +
                                "' is not copied");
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

// Unlike the prefab version, this falls back to the original's own scene and makes no new one.
// Null is returned before beginLoad, so no load is left open.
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
            // If owner lies 16 bytes into the copy, the source field's owner is read 16 bytes into
            // s. This holds because both components have the same exact type, as cloneTree
            // checked.
            f.copy(owner, static_cast<const char*>(s) + offset, m);
        });
    }
    auto faults = world.endLoad({&root});
    for (auto& f : faults)
        world.log().error(Validation::describe(f));
    return &root;
}

SceneObject* instantiate(World& world, const SceneObject& original, SceneObject* parent,
                         const glm::vec3& position, const glm::quat& rotation, bool worldSpace) {
    // The pose is set before awake, so the copy's hooks see it.
    world.beginLoad();
    SceneObject* o = instantiate(world, original, parent, nullptr);
    if (o) {
        if (worldSpace)
            o->transform().setPositionAndRotation(position, rotation);
        else
            o->transform().setLocalPose(position, rotation);
    }
    // Closes the outer load opened above, also when no copy was made; the inner call has closed
    // just its own.
    world.endLoad(o ? std::vector<SceneObject*>{o} : std::vector<SceneObject*>{});
    return o;
}

} // namespace engine
