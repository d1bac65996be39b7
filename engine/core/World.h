#pragma once
// One running application or test: the clock, the loaded scenes, the routine scheduler, the log,
// the random source, the per-world store of class-wide state and the engine's service slots.
#include "engine/base/CallbackList.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct WorldOptions {
    bool headless = true;
    float fixedStep = 0.02f;
    std::uint64_t seed = 0;
    Paths paths;
    std::string platform; // the platform id string; empty means the default
};

// An engine module that takes part in the frame (physics, input, audio, video, rendering, HTTP).
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual void onInput(World&) {}            // first in the frame, before tracking
    virtual void onTracking(World&) {}         // after input, before the fixed steps
    virtual void onFixedStep(World&, float) {} // after the components' fixedUpdate of a step
    virtual void onAfterFixedStep(World&) {}   // trigger and collision events of that step
    virtual void onLateUpdate(World&) {}       // after the components' lateUpdate
    virtual void onRender(World&) {}
    virtual void onEndOfFrame(World&) {} // after deferred destroys and scene loads
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Paths& paths() { return options_.paths; }
    MainQueue& mainQueue() { return mainQueue_; }
    RoutineScheduler& routines() { return routines_; }
    bool headless() const { return options_.headless; }
    const std::string& platform() const { return options_.platform; }
    void setPlatform(std::string id) { options_.platform = std::move(id); }

    // One frame of the given unscaled length.
    void frame(Ticks unscaledDelta);
    // One headless frame: exactly one fixed step of time. Waits briefly for I/O in flight.
    void step();
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }
    // Steps until at least seconds of world time have passed.
    void stepSeconds(double seconds);

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Scenes.
    Scene& createScene(std::string name);
    Scene* activeScene() const { return activeScene_; }
    void setActiveScene(Scene& s);
    std::vector<Scene*> loadedScenes() const; // in load order, the persistent scene last
    Scene* findScene(std::string_view name) const;
    Scene& persistentScene();
    // Moves a root object (or the root of the given object) into the persistent scene.
    void dontDestroyOnLoad(SceneObject& o);
    // Destroys every object of the scene at once and removes it.
    void unloadSceneNow(Scene& s);
    CallbackList<Scene&> sceneUnloaded;
    CallbackList<Scene*, Scene*> activeSceneChanged;

    // Runs fn at the end of this frame, after the frame's destroys, in request order.
    void deferToEndOfFrame(std::function<void()> fn);

    // Loads: objects created inside a load run no hooks until endLoad activates them all, awaking
    // every active one (depth first, in order) before validating them and before any start.
    void beginLoad();
    // Returns the faults found by validation (empty when all is well).
    std::vector<Validation::Fault> endLoad(const std::vector<SceneObject*>& roots);
    bool loading() const { return loadDepth_ > 0; }

    // Destruction takes effect at the end of the frame.
    void destroy(SceneObject& o);
    void destroy(Component& c);
    void destroy(SceneObject& o, float delaySeconds);
    void destroyImmediate(SceneObject& o);
    void destroyImmediate(Component& c);

    // Queries over loaded scenes. findObject takes a name or a path ("a/b") and sees active
    // objects only.
    SceneObject* findObject(std::string_view nameOrPath) const;
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    void forEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive = true) const;
    template <class T> T* findFirst(bool includeInactive = false) const {
        T* found = nullptr;
        visit([&](SceneObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return !found;
            found = o.getComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        visit([&](SceneObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (auto* c : o.getComponents<T>())
                    out.push_back(c);
            return true;
        });
        return out;
    }

    // The per-world store for class-wide state: one T per world, made on first use.
    template <class T> T& store() {
        auto it = store_.find(std::type_index(typeid(T)));
        if (it == store_.end())
            it = store_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>()))
                     .first;
        return *static_cast<T*>(it->second.get());
    }
    template <class T> T* findStore() {
        auto it = store_.find(std::type_index(typeid(T)));
        return it == store_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Service slots, filled by engine modules.
    template <class T> T* service() const {
        auto it = serviceIndex_.find(std::type_index(typeid(T)));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> T& setService(std::unique_ptr<T> s) {
        T& ref = *s;
        serviceIndex_[std::type_index(typeid(T))] = s.get();
        services_.push_back(std::move(s));
        return ref;
    }

    std::size_t objectCount() const;
    std::int64_t fixedStepsRun() const { return routines_.fixedCount(); }

    // Bumped on every transform change, so modules can skip scanning when nothing moved.
    std::uint64_t transformVersion() const { return transformVersion_; }
    void noteTransformChanged() { ++transformVersion_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;

    // Returns false from fn to stop.
    bool visit(const std::function<bool(SceneObject&)>& fn) const;

    // Lifecycle, called by objects and components.
    void activateTree(SceneObject& o, std::vector<Component*>* awoken);
    void deactivateTree(SceneObject& o);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void awakeAndEnable(Component& c, std::vector<Component*>* awoken);
    void validateAwoken(const std::vector<Component*>& awoken, std::vector<Validation::Fault>& faults);
    void objectParentChanged(SceneObject& o);
    void destroyNow(SceneObject& o);
    void destroyComponentNow(Component& c);
    void runDestroyHooks(SceneObject& o);
    void markDeadTree(SceneObject& o);
    std::unique_ptr<SceneObject> detach(SceneObject& o);

    void listAdd(int list, Component& c);
    void listRemove(int list, Component& c);
    void compactLists();
    void runStarts();
    void dropPendingStart(Component& c);
    void runList(int list);
    void processDeferred();

    WorldOptions options_;
    Time time_;
    Log log_;
    Random random_;
    MainQueue mainQueue_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    bool quitRequested_ = false;
    int loadDepth_ = 0;
    std::uint64_t transformVersion_ = 0;

    std::vector<Component*> lists_[3];
    std::size_t tombstones_[3] = {0, 0, 0};
    int listDepth_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        Ticks at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::function<void()>> deferred_;

    std::unordered_map<std::type_index, std::shared_ptr<void>> store_;
    std::vector<std::unique_ptr<WorldService>> services_;
    std::unordered_map<std::type_index, void*> serviceIndex_;
};

} // namespace engine
