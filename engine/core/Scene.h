#pragma once
// A loaded scene: its root objects in order.
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class Scene {
public:
    Scene(World& world, std::string name, int handle) : world_(world), name_(std::move(name)), handle_(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Where it was loaded from (file, bundle entry); empty for scenes built in code.
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }
    int handle() const { return handle_; }
    World& world() const { return world_; }
    bool isPersistent() const { return persistent_; }

    // Creates an object at the end of the roots (or under parent). Its hooks run at once when it is
    // active, unless the world is inside a load.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr, bool rect = false);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    std::vector<SceneObject*> rootObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // By name among the roots, or by path "root/child".
    SceneObject* find(std::string_view path) const;

private:
    friend class World;
    friend class SceneObject;
    World& world_;
    std::string name_;
    std::string path_;
    int handle_;
    bool persistent_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace engine
