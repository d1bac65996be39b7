/*
 * Turns a live scene into JSON: each root object is written with its transform, components and
 * children by recursion, and the results are gathered under "objects". One writer is handed down
 * the whole recursion as the context that encodes object references and assets, so pointers end up
 * as paths in the file. Objects waiting to be destroyed are left out together with everything
 * below them. Tag, layer and active state are written only when they differ from the value a
 * reader has to assume for a missing key.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTraits.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Climbs from the directory of fromFile, adding "../" per level, until that directory contains
// target. From "scenes/a/main.json" to "scenes/img/x.png": "scenes/a" does not contain it,
// "scenes" does, so the result is "../img/x.png".
std::string relativeTo(const std::string& fromFile, const std::string& target) {
    auto dirOf = [](const std::string& p) {
        auto s = p.rfind('/');
        return s == std::string::npos ? std::string() : p.substr(0, s);
    };
    std::string dir = dirOf(fromFile);
    std::string up;
    // The added slash compares whole directory names, so "art" is not taken as a parent of
    // "artwork/x.png".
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
            // A component of an unregistered type still gets a reference, but only to its object,
            // without the "component" key.
            const TypeInfo* t = TypeRegistry::instance().of(*c);
            out = Json{{"ref", c->sceneObject().path()}};
            if (t) out["component"] = t->name;
        }
    }
    // An asset that the cache has no path for comes out as null, like a null pointer, because out
    // is reset first.
    void writeAsset(const void* asset, std::type_index, Json& out) override {
        out = nullptr;
        if (!asset) return;
        if (auto* p = world_.store<AssetCache>().pathOf(asset))
            out = Json{{"asset", relativeTo(scene_.path(), *p)}};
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
        // Components without a registered type, or whose type has no addTo, do not reach the file.
        if (!ti || !ti->addTo) continue;
        Json cj = Json::object();
        cj["type"] = ti->name;
        Json fields = Json::object();
        writeFields(*ti, ti->fromComponent(c.get()), fields, w);
        // Fields are flattened next to the component's own "type" key, so a field of that name
        // would overwrite the type name. It moves into a nested "fields" object and is erased
        // before the loop below copies the rest.
        if (fields.contains("type")) {
            cj["fields"] = Json{{"type", fields["type"]}};
            fields.erase("type");
        }
        for (auto it = fields.begin(); it != fields.end(); ++it)
            cj[it.key()] = it.value();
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

std::string saveSceneText(const Scene& scene) {
    return saveScene(scene).dump(4);
}

} // namespace engine
