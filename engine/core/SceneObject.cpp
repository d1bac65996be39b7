/*
 * Keeps an object's place in the tree, its active state, its components and its transform.
 * Children and components are owned through unique pointers, so moving an object means taking its
 * pointer out of one list and putting it into another. Changes of the active state and attached
 * components are handed to the world, which is asked to run activation only outside a load and
 * once the links are in place. Messages go by operation name to the object's components through
 * the type registry.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(World& world, std::string name, bool rect) : world_(world), name_(std::move(name)) {
    if (rect)
        transform_ = std::make_unique<RectTransform>(*this);
    else
        transform_ = std::make_unique<Transform>(*this);
}

SceneObject::~SceneObject() = default;

RectTransform& SceneObject::makeRect() {
    if (auto* r = transform_->asRect()) return *r;
    auto rt = std::make_unique<RectTransform>(*this);
    // Pose and scale are copied before the assignment below destroys the old transform; pointers
    // to that transform are invalid afterwards.
    rt->setLocalPose(transform_->localPosition(), transform_->localRotation());
    rt->setLocalScale(transform_->localScale());
    transform_ = std::move(rt);
    return *transform_->asRect();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // An object with neither parent nor scene counts as lying under an inactive parent.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
    activeSelf_ = active;
    // Under an inactive parent or during a load only the object's own flag changes; no activation
    // is run from here.
    if (!parentActive || !scene_ || world_.loading()) return;
    if (active)
        world_.activateTree(*this, nullptr);
    else
        world_.deactivateTree(*this);
}

SceneObject* SceneObject::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(i)].get();
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name && !c->destroyPending_) return c.get();
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "a//b" finds the same as "a/b", and an empty path gives this
        // object. Each step takes the first matching child and does not go back to try a namesake.
        cur = part.empty() ? cur : cur->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = name_;
    // Walks up and puts each ancestor in front: "c" becomes "b/c", then "a/b/c".
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

int SceneObject::siblingIndex() const {
    // Without parent or scene the search runs over the object's own children, where it cannot be,
    // and ends in 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::setSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    int cur = siblingIndex();
    auto owned = std::move((*list)[static_cast<std::size_t>(cur)]);
    list->erase(list->begin() + cur);
    int n = static_cast<int>(list->size());
    // Clamped after the removal, so index is the final position: moving A to 2 in A, B, C leaves
    // B, C and gives B, C, A.
    index = std::clamp(index, 0, n);
    list->insert(list->begin() + index, std::move(owned));
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    // Starts at the object itself, so an object counts as its own descendant and setParent() also
    // refuses to put it under itself.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void SceneObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isDescendantOf(*this)) return; // would make a cycle
    // World values are read while the old parent still applies; after the move they would come out
    // of the new one.
    glm::vec3 wp = transform_->position();
    glm::quat wr = transform_->rotation();
    glm::vec3 ws = transform_->lossyScale();

    bool wasActive = activeInHierarchy_;
    std::unique_ptr<SceneObject> owned = world_.detach(*this);
    if (!owned) return;
    if (parent) {
        parent_ = parent;
        setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
    } else {
        parent_ = nullptr;
        // A detached root stays in its own scene; without one it goes to the active scene, and
        // failing that to the persistent one.
        Scene* target = scene_ ? scene_ : world_.activeScene();
        if (!target) target = &world_.persistentScene();
        setSceneRecursive(target);
        target->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        Transform* pt = transform_->parent();
        if (pt) {
            glm::vec3 ps = pt->lossyScale();
            // Divides out the new parent's scale: world scale 4 under a parent of 2 gives local 2.
            // An axis where the parent has 0 keeps the world value instead of dividing by zero.
            transform_->setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                       ps.z != 0 ? ws.z / ps.z : ws.z});
        } else {
            transform_->setLocalScale(ws);
        }
        transform_->setPosition(wp);
        transform_->setRotation(wr);
    } else {
        // The local values stay, but the world pose now derives from another parent and must be
        // worked out anew.
        transform_->markDirty();
    }
    // Activation runs only when the state flips, so a move between two active parents triggers
    // none.
    bool nowActive = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (wasActive && !nowActive)
        world_.deactivateTree(*this);
    else if (!wasActive && nowActive)
        world_.activateTree(*this, nullptr);
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    ref.addedAtRunTime_ = !world_.loading();
    components_.push_back(std::move(c));
    // Runs after the component is linked and listed, so its hooks can reach the object. The
    // reference stays valid if they add components, since the list holds pointers.
    if (activeInHierarchy_ && !world_.loading()) world_.awakeAndEnable(ref, nullptr);
    return ref;
}

int SceneObject::sendMessage(std::string_view operation) const { return sendMessage(operation, std::any()); }

int SceneObject::sendMessage(std::string_view operation, const std::any& arg) const {
    auto& reg = TypeRegistry::instance();
    int called = 0;
    // An empty any means a call without argument, which is how the overload above selects
    // operations of arity 0.
    int arity = arg.has_value() ? 1 : 0;
    // Copy the list: a receiver may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (!c->destroyed_) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        // An earlier receiver may have destroyed this component.
        if (!c) continue;
        const TypeInfo* t = reg.of(*c);
        if (!t) continue;
        void* self = t->fromComponent ? t->fromComponent(c) : nullptr;
        if (!self) continue;
        // The lookup also yields the pointer to call on, which is used below in place of self.
        auto op = reg.findOperation(*t, self, operation, arity);
        if (!op) continue;
        if (arity == 0) {
            op.op->call(op.object, std::any());
        } else {
            std::any converted;
            // A receiver whose parameter cannot take the argument is passed over and not counted
            // in the result.
            if (!op.op->convertArg || !op.op->convertArg(arg, converted)) continue;
            op.op->call(op.object, converted);
        }
        ++called;
    }
    return called;
}

} // namespace engine
