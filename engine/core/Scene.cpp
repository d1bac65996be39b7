/*
 * Creates objects under a scene's roots or a given parent, and finds them by name or path among
 * those not about to be destroyed.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent, bool rect) {
    auto owned = std::make_unique<SceneObject>(world_, std::move(name), rect);
    SceneObject& o = *owned;
    o.scene_ = this;
    if (parent) {
        o.parent_ = parent;
        // The parent's scene wins over the one createObject() was called on.
        o.scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    bool parentActive = parent ? parent->activeInHierarchy() : true;
    // Comes last because hooks may run here and need the object already linked into its tree.
    if (parentActive && !world_.loading()) world_.activateTree(o, nullptr);
    return o;
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        if (!r->destroyPending()) out.push_back(r.get());
    return out;
}

SceneObject* Scene::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r.get();
        // Roots may share a name, so a failed search below one moves on to the next.
        if (SceneObject* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

} // namespace engine
