/*
 * Keeps a table of scene names with their data sources and runs loads and unloads by name.
 * Immediate, deferred and asynchronous loads all end in loadNow, which prepares the new scene,
 * unloads the old ones in Single mode, then activates it. Deferred work goes to the world's
 * end-of-frame queue, while asynchronous loads wait in a list that a world service pumps at the
 * end of each frame.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

namespace {
// The world's store makes its entries without arguments, which SceneManager can't allow as it
// needs a World; hence this holder.
struct SceneManagerHolder {
    std::unique_ptr<SceneManager> manager;
};
constexpr std::string_view kSuffix = ".scene.json";
} // namespace

SceneManager& SceneManager::of(World& world) {
    auto& h = world.store<SceneManagerHolder>();
    if (!h.manager) h.manager = std::make_unique<SceneManager>(world);
    return *h.manager;
}

int SceneManager::addFolder(const std::filesystem::path& dir) {
    auto source = std::make_shared<FolderSource>(dir);
    int n = 0;
    for (auto& p : source->list()) {
        if (p.size() <= kSuffix.size() || !p.ends_with(kSuffix)) continue;
        auto slash = p.rfind('/');
        std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
        // "levels/cave.scene.json" gives the file "cave.scene.json" of 15 characters; less the 11
        // of the suffix, the scene is named "cave". The source keeps the full path p.
        registerScene(file.substr(0, file.size() - kSuffix.size()), source, p);
        ++n;
    }
    return n;
}

void SceneManager::registerScene(const std::string& name, std::shared_ptr<DataSource> source,
                                 const std::string& path) {
    // A name registered again replaces the earlier entry, so of two files with the same name in
    // different folders the later one counts.
    scenes_[name] = Entry{std::move(source), path};
}

void SceneManager::unregisterSource(const DataSource* source) {
    std::erase_if(scenes_, [&](auto& kv) { return kv.second.source.get() == source; });
}

bool SceneManager::hasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [n, e] : scenes_)
        out.push_back(n);
    return out;
}

Scene* SceneManager::loadNow(const std::string& name, LoadSceneMode mode, std::string* error) {
    auto fail = [&](const std::string& msg) -> Scene* {
        world_.log().error("Scene '" + name + "' couldn't be loaded: " + msg);
        if (error) *error = msg;
        return nullptr;
    };
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return fail("it is not a known scene");
    std::string err;
    // Built first, so a rejected file leaves the loaded scenes as they are.
    PreparedScene p = prepareScene(world_, it->second.source, it->second.path, name, err);
    if (!p) return fail(err);
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        // The new scene is already among the loaded ones and must be left out. The old ones are
        // gathered first, as unloading changes the world's list.
        for (Scene* s : world_.loadedScenes())
            if (s != p.scene && !s->isPersistent()) old.push_back(s);
        for (Scene* s : old) {
            // Copied because the scene is gone by the time listeners are told its name.
            std::string oldName = s->name();
            world_.unloadSceneNow(*s);
            sceneUnloaded.invoke(oldName);
        }
        world_.setActiveScene(*p.scene);
    }
    if (!activatePrepared(world_, p, err)) return fail(err);
    sceneLoaded.invoke(*p.scene, mode);
    return p.scene;
}

void SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
    // The name is captured by value, since the caller's string may be gone at the end of the
    // frame. A failure shows just in the log.
    world_.deferToEndOfFrame([this, name, mode] { loadNow(name, mode); });
}

namespace {
// Runs the asynchronous loads at the end of each frame.
class AsyncPump : public WorldService {
public:
    explicit AsyncPump(SceneManager& m) : manager(m) {}
    void onEndOfFrame(World&) override { manager.pumpAsync(); }
    SceneManager& manager;
};
} // namespace

void SceneManager::pumpAsync() {
    // The list is emptied before anything runs, so a load requested by a listener during this pass
    // waits for the next one instead of changing the batch being walked.
    auto batch = std::move(async_);
    async_.clear();
    for (auto& a : batch) {
        // Nothing has been read yet at this point: 0.9 just marks an operation that waits for
        // permission, and it is queued again for the next frame.
        if (!a.op->allowSceneActivation) {
            a.op->progress = 0.9f;
            async_.push_back(std::move(a));
            continue;
        }
        Scene* s = loadNow(a.name, a.mode);
        // The results are set before completed is invoked, so its listeners see a finished
        // operation.
        a.op->failed = s == nullptr;
        a.op->progress = 1.0f;
        a.op->isDone = true;
        a.op->completed.invoke();
    }
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // pump_ is just tested for null, so that the service is set once, on the first asynchronous
    // load.
    if (!pump_) pump_ = &world_.setService(std::make_unique<AsyncPump>(*this));
    auto op = std::make_shared<AsyncOperation>();
    async_.push_back(PendingAsync{name, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The scene is looked up at the end of the frame, not at the call. An unknown or persistent
    // scene marks the operation as failed, yet it still completes.
    world_.deferToEndOfFrame([this, name, op] {
        Scene* s = world_.findScene(name);
        op->failed = s == nullptr || s->isPersistent();
        if (!op->failed) {
            world_.unloadSceneNow(*s);
            sceneUnloaded.invoke(name);
        }
        op->isDone = true;
        op->progress = 1.0f;
        op->completed.invoke();
    });
    return op;
}

Scene* SceneManager::activeScene() const {
    return world_.activeScene();
}

bool SceneManager::setActiveScene(Scene& s) {
    if (s.isPersistent()) return false;
    world_.setActiveScene(s);
    return true;
}

Scene* SceneManager::getSceneByName(const std::string& name) const {
    return world_.findScene(name);
}

int SceneManager::sceneCount() const {
    int n = 0;
    for (Scene* s : world_.loadedScenes())
        n += s->isPersistent() ? 0 : 1;
    return n;
}

} // namespace engine
