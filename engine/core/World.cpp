/*
 * Runs the frame loop and the lifecycle of scenes, objects and components. frame() advances the
 * clock, then interleaves service callbacks, component hooks and routine passes in a fixed order,
 * and finishes with queued destroys and deferred work. Enabling a component puts it in the hook
 * lists and the start queue; runList passes over it until runStarts has set started_. The lists
 * and the queue hold raw pointers, so slots are nulled rather than erased, which lets hooks
 * disable or destroy components during a walk. destroy() only queues an object, while destroyNow
 * and destroyComponentNow run its hooks and free it.
 */
#include "engine/core/World.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
constexpr int kUpdateList = 0, kLateList = 1, kFixedList = 2;
// Indexed by the list constants above: the late list (1) tests the bit of value 2 in hooks_.
constexpr unsigned kListHook[3] = {1u, 2u, 4u};
} // namespace

World::World(WorldOptions options) : options_(std::move(options)), routines_(*this) {
    time_.setFixedDeltaTime(options_.fixedStep);
    random_.seed(options_.seed);
    // The lambda keeps a pointer to this world, which stays valid because World can be neither
    // copied nor moved.
    log_.setTimeSource([this] { return time_.timeAsDouble(); });
}

World::~World() {
    // Objects go first, while the log, services and store they may use still exist.
    while (!scenes_.empty())
        unloadSceneNow(*scenes_.back());
    // unloadSceneNow returns early for the persistent scene, so its objects are destroyed here by
    // hand.
    if (persistent_) {
        Scene* p = persistent_.get();
        while (!p->roots_.empty())
            destroyNow(*p->roots_.back());
        persistent_.reset();
    }
    routines_.clear();
    // Popping from the back destroys services in reverse order of registration, an order that
    // clear() would not promise.
    while (!services_.empty())
        services_.pop_back();
    serviceIndex_.clear();
    store_.clear();
}

void World::step() {
    // Keep world time from running far ahead of I/O in flight.
    mainQueue_.waitForProgress(std::chrono::microseconds(time_.fixedStepTicks()));
    frame(time_.fixedStepTicks());
}

// Runs whole steps only, so it can overshoot: with steps of 0.02 s at normal speed, 0.05 s takes
// three steps and ends near 0.06 s. The loop ends only if stepping moves ticks() forward.
void World::stepSeconds(double seconds) {
    Ticks end = time_.ticks() + secondsToTicks(seconds);
    while (time_.ticks() < end)
        step();
}

void World::frame(Ticks unscaledDelta) {
    time_.beginFrame(unscaledDelta);
    mainQueue_.drain();
    // The service loops use an index and read size() each time, because a callback may add a
    // service and reallocate the vector.
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->onInput(*this);
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->onTracking(*this);
    runStarts();

    // Catches up in whole steps and carries the rest over. With a step of 20 ticks, fixedTicks_ at
    // 40 and ticks_ at 95, it runs steps ending at 60 and 80, then stops because 100 is past 95;
    // the 15 left count towards the next frame.
    while (time_.fixedTicks_ + time_.fixedStep_ <= time_.ticks_) {
        time_.fixedTicks_ += time_.fixedStep_;
        time_.inFixedStep_ = true;
        runList(kFixedList);
        float dt = time_.fixedDeltaTime();
        for (std::size_t i = 0; i < services_.size(); ++i)
            services_[i]->onFixedStep(*this, dt);
        for (std::size_t i = 0; i < services_.size(); ++i)
            services_[i]->onAfterFixedStep(*this);
        routines_.countFixedStep();
        routines_.runFixedPass();
        time_.inFixedStep_ = false;
        // Starts components enabled during this step, so that they take part in the next step of
        // the same frame. inFixedStep_ is already false here, so their start() does not count as
        // inside the step.
        runStarts();
    }

    runList(kUpdateList);
    routines_.runUpdatePass();
    // Lets a component enabled during update() start now and still get lateUpdate() in this frame.
    runStarts();
    runList(kLateList);
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->onLateUpdate(*this);
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->onRender(*this);
    routines_.runEndOfFramePass();
    processDeferred();
    for (std::size_t i = 0; i < services_.size(); ++i)
        services_[i]->onEndOfFrame(*this);
    compactLists();
}

// Must run before a queued component is freed, since the queue holds raw pointers. Nulling the
// slot keeps the startIndex_ of the others valid, also while runStarts is walking the queue.
void World::dropPendingStart(Component& c) {
    if (!c.startQueued_) return;
    if (c.startIndex_ < pendingStart_.size() && pendingStart_[c.startIndex_] == &c)
        pendingStart_[c.startIndex_] = nullptr;
    c.startQueued_ = false;
}

void World::runStarts() {
    // Starts queued while starting run in the same pass, so a component made in start() starts
    // before the next update.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        pendingStart_[i] = nullptr;
        c->startQueued_ = false;
        // A component disabled while queued loses its place without starting. Both flags are then
        // false, so enableComponent queues it again next time.
        if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so that disabling and enabling the component inside start() cannot
        // queue a second start.
        c->started_ = true;
        c->start();
    }
    pendingStart_.clear();
}

// The length is taken once, so components added by a hook wait for the next pass. A hook may also
// free its own component; that nulls the slot, which is why the slot is compared with c before c
// is read again after the call.
void World::runList(int list) {
    auto& l = lists_[list];
    std::size_t n = l.size();
    ++listDepth_;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        if (!c || !c->started_) continue;
        switch (list) {
        case kUpdateList:
            c->update();
            break;
        case kLateList:
            c->lateUpdate();
            break;
        default:
            c->fixedUpdate();
            break;
        }
        // The base hook clears the bit: this class has no such hook.
        if (l[i] == c && !(c->hooks_ & kListHook[list])) listRemove(list, *c);
    }
    --listDepth_;
}

// Appends, so hooks run in the order of enabling, and a component that was disabled and enabled
// again goes to the end. A component already listed is left where it is.
void World::listAdd(int list, Component& c) {
    if (!(c.hooks_ & kListHook[list]) || c.listIndex_[list] >= 0) return;
    c.listIndex_[list] = static_cast<int>(lists_[list].size());
    lists_[list].push_back(&c);
}

// An index of -1 means the component is not in the list, which makes a repeated call harmless.
void World::listRemove(int list, Component& c) {
    int i = c.listIndex_[list];
    if (i < 0) return;
    lists_[list][static_cast<std::size_t>(i)] = nullptr;
    c.listIndex_[list] = -1;
    ++tombstones_[list];
}

// Must not move entries while runList is walking, which can happen if a hook runs a nested frame;
// listDepth_ guards against that. A list is packed once a quarter of it is empty: with 100 slots,
// 24 tombstones give 96 < 100 and are left, 25 are packed.
void World::compactLists() {
    if (listDepth_ > 0) return;
    for (int l = 0; l < 3; ++l) {
        if (tombstones_[l] == 0 || tombstones_[l] * 4 < lists_[l].size()) continue;
        auto& v = lists_[l];
        std::size_t w = 0;
        for (std::size_t r = 0; r < v.size(); ++r) {
            if (!v[r]) continue;
            // The stored index must follow the move, or a later listRemove would null the slot of
            // another component. Order is kept.
            v[r]->listIndex_[l] = static_cast<int>(w);
            v[w++] = v[r];
        }
        v.resize(w);
        tombstones_[l] = 0;
    }
}

void World::awakeAndEnable(Component& c, std::vector<Component*>* awoken) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        if (awoken) awoken->push_back(&c);
    }
    // Everything is checked after awake(), which may itself have disabled the component or
    // deactivated its object.
    if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy()) enableComponent(c);
}

void World::enableComponent(Component& c) {
    if (c.enabledState_ || c.destroyed_) return;
    // Set before onEnable(), so that a disable from inside the hook sees an enabled component and
    // runs the matching onDisable().
    c.enabledState_ = true;
    c.onEnable();
    if (!c.enabledState_) return; // disabled from inside onEnable
    for (int l = 0; l < 3; ++l)
        listAdd(l, c);
    // Only a component that has never started is queued. One that was disabled and enabled again
    // before runStarts keeps its old slot.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        c.startIndex_ = pendingStart_.size();
        pendingStart_.push_back(&c);
    }
}

// Leaves the hook lists and clears the state before onDisable(), so a nested call cannot run the
// hook twice. The start queue is left alone, as runStarts skips components that are not active.
void World::disableComponent(Component& c) {
    for (int l = 0; l < 3; ++l)
        listRemove(l, c);
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    c.onDisable();
}

// Wakes an object's own components first, then its children, and does nothing if the object is
// already active or about to be destroyed. With a non-null awoken the caller validates the
// components collected; with null this call validates them and logs the faults.
void World::activateTree(SceneObject& o, std::vector<Component*>* awoken) {
    bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    if (!o.activeSelf_ || !parentActive || o.activeInHierarchy_ || o.destroyPending_) return;
    o.activeInHierarchy_ = true;
    o.awakeDone_ = true;
    std::vector<Component*> local;
    std::vector<Component*>* sink = awoken ? awoken : &local;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) break; // deactivated by a hook
        awakeAndEnable(*o.components_[i], sink);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        if (!o.activeInHierarchy_) break;
        activateTree(*o.children_[i], sink);
    }
    // The recursion passes sink on, so children never reach this with a null awoken and the whole
    // tree is validated once. Activating a tree again adds only components that had not been awake
    // before.
    if (!awoken && !local.empty()) {
        // Objects that start inactive are checked when first activated.
        std::vector<Validation::Fault> faults;
        validateAwoken(local, faults);
        for (auto& f : faults)
            log_.error(Validation::describe(f));
    }
}

// The flag is cleared before the hooks, which also stops an activateTree loop still running on
// this object. Subtrees that are already inactive are skipped and get no second onDisable().
// Routines are stopped, but cancelInvoke is called only on destruction.
void World::deactivateTree(SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    o.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        disableComponent(c);
        routines_.stopAll(c);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        deactivateTree(*o.children_[i]);
}

void World::validateAwoken(const std::vector<Component*>& awoken, std::vector<Validation::Fault>& faults) {
    auto& reg = TypeRegistry::instance();
    for (Component* c : awoken) {
        if (c->destroyed_) continue;
        Validation v;
        v.scene = c->object_->scene_ ? c->object_->scene_->name() : std::string();
        v.object = c->object_->path();
        const TypeInfo* t = reg.of(*c);
        v.component = t ? t->name : std::string("Component");
        // Registered field checks run first, then the component's own validate(). A type without
        // registration gets only the latter and is reported as "Component".
        if (t && t->fromComponent) {
            void* self = t->fromComponent(c);
            reg.forEachField(*t, self, [&](const FieldInfo& f, void* owner) {
                std::string why;
                if (f.check && !f.check(owner, why)) v.fail(f.name, why);
            });
        }
        c->validate(v);
        for (auto& f : v.faults())
            faults.push_back(f);
    }
}

void World::beginLoad() {
    ++loadDepth_;
}

std::vector<Validation::Fault> World::endLoad(const std::vector<SceneObject*>& roots) {
    if (loadDepth_ > 0) --loadDepth_;
    std::vector<Validation::Fault> faults;
    // Only the outermost load activates anything. After two beginLoad calls the first endLoad
    // lowers the depth to 1 and returns with its roots untouched. At depth 0 the hooks run with
    // loading() already false.
    if (loadDepth_ > 0) return faults;
    std::vector<Component*> awoken;
    for (SceneObject* r : roots)
        if (r) activateTree(*r, &awoken);
    validateAwoken(awoken, faults);
    return faults;
}

Scene& World::createScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), nextSceneHandle_++));
    Scene& s = *scenes_.back();
    // Applies to the first scene, and again to the next one created after all scenes were
    // unloaded.
    if (!activeScene_) setActiveScene(s);
    return s;
}

void World::setActiveScene(Scene& s) {
    if (activeScene_ == &s) return;
    Scene* old = activeScene_;
    activeScene_ = &s;
    activeSceneChanged.invoke(old, &s);
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        out.push_back(s.get());
    if (persistent_) out.push_back(persistent_.get());
    return out;
}

Scene* World::findScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    if (persistent_ && persistent_->name() == name) return persistent_.get();
    return nullptr;
}

// Made on first use and kept outside scenes_. The flag set below is what makes unloadSceneNow
// ignore it.
Scene& World::persistentScene() {
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", nextSceneHandle_++);
        persistent_->persistent_ = true;
    }
    return *persistent_;
}

void World::dontDestroyOnLoad(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parent_)
        root = root->parent_;
    Scene& p = persistentScene();
    if (root->scene_ == &p) return;
    // Ownership moves without running any lifecycle hook. If the root is not in its scene's list,
    // nothing is changed.
    std::unique_ptr<SceneObject> owned = detach(*root);
    if (!owned) return;
    root->setSceneRecursive(&p);
    p.roots_.push_back(std::move(owned));
}

void World::unloadSceneNow(Scene& s) {
    if (s.persistent_) return;
    while (!s.roots_.empty())
        destroyNow(*s.roots_.back());
    sceneUnloaded.invoke(s);
    // Looked up only after the listeners ran, since they may add or remove scenes and so
    // invalidate an iterator.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &s; });
    if (it == scenes_.end()) return;
    // Keeps the scene alive to the end of the function, as activeSceneChanged may still be handed
    // its pointer below.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == owned.get()) {
        activeScene_ = nullptr;
        if (!scenes_.empty())
            setActiveScene(*scenes_.front());
        else
            activeSceneChanged.invoke(owned.get(), nullptr);
    }
}

void World::deferToEndOfFrame(std::function<void()> fn) {
    deferred_.push_back(std::move(fn));
}

// Once marked, the object is skipped by queries and refused by activateTree, but its components
// keep getting their hooks until the end of the frame.
void World::destroy(SceneObject& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    pendingDestroy_.emplace_back(&o);
}

void World::destroy(Component& c) {
    if (c.destroyPending_ || c.destroyed_) return;
    c.destroyPending_ = true;
    pendingDestroy_.emplace_back(&c);
}

// Does not mark the object, so queries still find it until the time is reached. A delay of zero or
// less means the end of this frame.
void World::destroy(SceneObject& o, float delaySeconds) {
    if (delaySeconds <= 0) return destroy(o);
    delayedDestroy_.push_back({Ref<SceneObject>(&o), time_.ticks() + secondsToTicks(delaySeconds)});
}

void World::destroyImmediate(SceneObject& o) {
    destroyNow(o);
}
void World::destroyImmediate(Component& c) {
    destroyComponentNow(c);
}

// Hands over ownership only: parent_ and scene_ keep their old values, so the caller must update
// them or let the object die. Returns null if the object has no owner list or is not in it.
std::unique_ptr<SceneObject> World::detach(SceneObject& o) {
    auto* list = o.parent_ ? &o.parent_->children_ : (o.scene_ ? &o.scene_->roots_ : nullptr);
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &o; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list->erase(it);
    return owned;
}

// Children go before their parent. destroyed_ is set before onDestroy() so that a nested destroy
// skips the component, and a component that never awoke gets no onDestroy().
void World::runDestroyHooks(SceneObject& o) {
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        runDestroyHooks(*o.children_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        if (c.awoken_) c.onDestroy();
        routines_.stopAll(c);
        routines_.cancelInvoke(c, {});
        dropPendingStart(c);
    }
}

void World::markDeadTree(SceneObject& o) {
    o.markDead();
    for (auto& c : o.components_)
        c->markDead();
    for (auto& ch : o.children_)
        markDeadTree(*ch);
}

// The order matters: onDisable() across the tree, then onDestroy(), then marking as dead, and only
// then freeing, so hooks run while the whole tree still exists.
void World::destroyNow(SceneObject& o) {
    if (!o.alive()) return;
    deactivateTree(o);
    runDestroyHooks(o);
    markDeadTree(o);
    std::unique_ptr<SceneObject> owned = detach(o);
    // owned frees the tree here (or it was never attached).
}

void World::destroyComponentNow(Component& c) {
    if (c.destroyed_ || !c.alive()) return;
    disableComponent(c);
    c.destroyed_ = true;
    if (c.awoken_) c.onDestroy();
    routines_.stopAll(c);
    routines_.cancelInvoke(c, {});
    dropPendingStart(c);
    c.markDead();
    SceneObject& o = *c.object_;
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    // Erasing frees c, so nothing may use it from here on.
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::processDeferred() {
    for (auto& d : delayedDestroy_)
        if (d.object && d.at <= time_.ticks()) destroy(*d.object);
    // destroy() has just marked the objects that are due, so this drops them along with those
    // already gone.
    std::erase_if(delayedDestroy_, [&](auto& d) { return !d.object || d.object->destroyPending(); });

    // Destroys first, then deferred work (scene loads), repeating while either adds more.
    for (int guard = 0; guard < 16 && (!pendingDestroy_.empty() || !deferred_.empty()); ++guard) {
        // The batch is moved out because hooks may queue more destroys while it runs; those wait
        // for the next round. After 16 rounds the remainder is left for the next frame.
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& r : batch) {
            Object* o = r.get();
            // An entry is empty if its object was freed earlier, for example a child whose parent
            // came first in the batch.
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o))
                destroyNow(*so);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyComponentNow(*c);
        }
        auto work = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : work)
            fn();
    }
}

// Walks depth first, parents before children, with the persistent scene last. An object waiting to
// be destroyed hides its whole subtree. Returns false if fn stopped the walk.
bool World::visit(const std::function<bool(SceneObject&)>& fn) const {
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroyPending_ || !o.alive()) return true;
        if (!fn(o)) return false;
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            if (!walk(*o.children_[i])) return false;
        return true;
    };
    for (Scene* s : loadedScenes())
        for (std::size_t i = 0; i < s->roots_.size(); ++i)
            if (!walk(*s->roots_[i])) return false;
    return true;
}

void World::forEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    visit([&](SceneObject& o) {
        if (includeInactive || o.activeInHierarchy()) fn(o);
        return true;
    });
}

SceneObject* World::findObject(std::string_view nameOrPath) const {
    // A slash anywhere selects the path search, so "/a/b" is looked up as "a/b" in each scene in
    // turn. An inactive match does not end the search; the next scene is tried.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view p = nameOrPath;
        if (!p.empty() && p.front() == '/') p.remove_prefix(1);
        for (Scene* s : loadedScenes())
            if (SceneObject* o = s->find(p))
                if (o->activeInHierarchy()) return o;
        return nullptr;
    }
    SceneObject* found = nullptr;
    visit([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.name() == nameOrPath) found = &o;
        return !found;
    });
    return found;
}

std::vector<SceneObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visit([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
        return true;
    });
    return out;
}

// Counts inactive objects too, but not those waiting to be destroyed or anything below them.
std::size_t World::objectCount() const {
    std::size_t n = 0;
    visit([&](SceneObject&) {
        ++n;
        return true;
    });
    return n;
}

} // namespace engine
