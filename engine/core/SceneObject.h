/*
 * Forms the ownership tree that transforms and components hang on: a node owns its children,
 * components and transform through unique_ptr, while parent, scene and world are plain back links.
 * The typed lookups walk that tree with dynamic_cast and pass over components marked destroyed,
 * which can stay in the list for a while. Pointers they return are borrowed and die with the
 * component. The Component templates that forward to the object stand at the end, where
 * SceneObject is a complete type.
 */
#pragma once
// A node of a scene: name, tag, layer, active flag, a transform, components and children in order.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class World;

class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name, bool rect = false);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    // Clamps without reporting: 40 is stored as 31 and -3 as 0, so the layer stays in 0 to 31.
    void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Dereferences without a check, so transform_ must be set at all times. Don't keep the
    // reference across makeRect(), which puts another transform in its place.
    Transform& transform() const { return *transform_; }
    RectTransform* rectTransform() const { return transform_->asRect(); }
    // Replaces a plain transform by a rectangle one (UI objects), keeping pose and hierarchy.
    RectTransform& makeRect();

    World& world() const { return world_; }
    Scene* scene() const { return scene_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int i) const;
    SceneObject* findChild(std::string_view name) const; // direct child by name
    SceneObject* find(std::string_view path) const;      // "a/b" below this object
    std::string path() const;                             // "root/a/b"
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    bool isDescendantOf(const SceneObject& other) const; // true for itself too

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // T may be a base class or an interface the component also inherits, since dynamic_cast looks
    // at the real object. With several matches the earliest in components_ wins.
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth first; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch; its children are not visited.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        // The recursion appends to this one vector, so no list is built and merged per child.
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent(bool includeInactive = false) const {
        // Starts at this object. An inactive one is only skipped and the walk goes on upwards,
        // unlike the search through children, which stops there.
        for (const SceneObject* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy_)
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... A> T& addComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        // Taken before the move, which leaves owned empty. The component is on the heap, so the
        // reference stays good when components_ grows.
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c);

    // Calls every registered zero-argument operation of that name on this object's components
    // (one-argument operations when arg is given). Returns how many were called; none is no error.
    int sendMessage(std::string_view operation) const;
    int sendMessage(std::string_view operation, const std::any& arg) const;

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
    }
    void setSceneRecursive(Scene* s);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Stored, not worked out on reading. It starts false although activeSelf_ starts true, so
    // until it is set, lookups that leave out inactive objects don't find this one.
    bool activeInHierarchy_ = false;
    bool awakeDone_ = false; // the object was active in its hierarchy at least once
    // Declared ahead of the two lists: members are destroyed in reverse order, so whatever the
    // destructor leaves in them goes while the transform still exists.
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
};

// These follow object_ without a null check, so the component must have been given its object
// first.
template <class T> T* Component::getComponent() const { return object_->getComponent<T>(); }
template <class T> T* Component::getComponentInChildren(bool inc) const {
    return object_->getComponentInChildren<T>(inc);
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool inc) const {
    return object_->getComponentsInChildren<T>(inc);
}
template <class T> T* Component::getComponentInParent(bool inc) const {
    return object_->getComponentInParent<T>(inc);
}
template <class T, class... A> T& Component::addComponent(A&&... args) {
    return object_->addComponent<T>(std::forward<A>(args)...);
}

} // namespace engine
