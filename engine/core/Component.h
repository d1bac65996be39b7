#pragma once
// Base of every behaviour attached to a scene object, with the lifecycle hooks the world calls.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <any>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;
struct TypeInfo;
class Validation;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Added by code while no load ran (not made from scene data or a prefab copy).
    bool addedAtRunTime() const { return addedAtRunTime_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent(bool includeInactive = false) const;
    template <class T, class... A> T& addComponent(A&&... args);

    // Routines: this component becomes the owner, whoever calls it; the first step runs at once.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();
    std::size_t runningRoutineCount() const;

    // Calls the registered zero-argument operation of that name after a delay.
    void invoke(const std::string& operation, float delay);
    void invokeRepeating(const std::string& operation, float delay, float repeatRate);
    void invoke(std::function<void()> fn, float delay, const std::string& name = {});
    void cancelInvoke(const std::string& operation = {});
    bool isInvoking(const std::string& operation) const;

    // The registered type of this component, or nullptr for unregistered ones (test doubles).
    const TypeInfo* typeInfo() const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The base versions of the three per-frame hooks note that the class has none, so the world
    // stops calling them; overrides must not call them.
    virtual void update();
    virtual void lateUpdate();
    virtual void fixedUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}
    virtual void onCollisionStay(Collision&) {}
    virtual void onCollisionExit(Collision&) {}
    // Checks fields after every object of a load has awoken and before any start; report faults
    // through v.fail(field, why).
    virtual void validate(Validation& v) { (void)v; }

private:
    friend class World;
    friend class SceneObject;
    friend struct Lifecycle;
    friend class RoutineScheduler;

    enum Hook : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledState_ = false; // onEnable ran and onDisable has not
    bool destroyed_ = false;
    bool addedAtRunTime_ = false;
    unsigned hooks_ = kUpdate | kLateUpdate | kFixedUpdate;
    int listIndex_[3] = {-1, -1, -1};
    std::size_t startIndex_ = 0; // place in the world's pending starts while startQueued_
    std::vector<std::weak_ptr<RoutineState>> routines_;
};

// Calls into components' hooks for engine modules (physics events, UI dispatch).
struct Lifecycle {
    static void triggerEnter(Component& c, Collider& o) { c.onTriggerEnter(o); }
    static void triggerStay(Component& c, Collider& o) { c.onTriggerStay(o); }
    static void triggerExit(Component& c, Collider& o) { c.onTriggerExit(o); }
    static void collisionEnter(Component& c, Collision& o) { c.onCollisionEnter(o); }
    static void collisionStay(Component& c, Collision& o) { c.onCollisionStay(o); }
    static void collisionExit(Component& c, Collision& o) { c.onCollisionExit(o); }
    static void validate(Component& c, Validation& v) { c.validate(v); }
};

// Collects field faults found by validate hooks.
class Validation {
public:
    struct Fault {
        std::string scene, object, component, field, why;
    };
    void fail(const std::string& field, const std::string& why);
    const std::vector<Fault>& faults() const { return faults_; }
    bool ok() const { return faults_.empty(); }
    // "Scene 'S', object 'a/b', component 'T', field 'f': why"
    static std::string describe(const Fault& f);

    // Set by whoever runs the checks.
    std::string scene, object, component;

private:
    std::vector<Fault> faults_;
};

} // namespace engine
