/*
 * Gives the core tests a component that writes a line to a journal on each lifecycle hook it
 * overrides. Recorders that point at one Journal share its list, so the order of hooks across
 * objects can be read from it.
 */
#pragma once
// Small components that record their lifecycle calls, for the core tests.
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace vrs::test {

// Shared journal: "name:hook" entries in call order.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& who, const char* what) { lines.push_back(who + ":" + what); }
    // Matches by ending, so "update" picks out "a:update" and "b:update" in call order; an entry
    // has to be longer than the hook text.
    std::vector<std::string> only(const std::string& hook) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.size() > hook.size() && l.compare(l.size() - hook.size(), hook.size(), hook) == 0)
                out.push_back(l);
        return out;
    }
    int count(const std::string& line) const {
        int n = 0;
        // The comparison adds 1 for an equal line and 0 otherwise.
        for (auto& l : lines)
            n += l == line;
        return n;
    }
};

class Recorder : public engine::Component {
public:
    // Not owned, and has to outlive the recorder. When null, nothing is logged but updates still
    // counts.
    Journal* journal = nullptr;
    std::string id;
    int updates = 0;
    explicit Recorder(Journal* j = nullptr, std::string who = {}) : journal(j), id(std::move(who)) {}
    std::string who() const { return id.empty() ? name() : id; }

protected:
    void awake() override { log("awake"); }
    void onEnable() override { log("onEnable"); }
    void start() override { log("start"); }
    void update() override {
        ++updates;
        log("update");
    }
    void onDisable() override { log("onDisable"); }
    void onDestroy() override { log("onDestroy"); }
    void log(const char* what) {
        if (journal) journal->add(who(), what);
    }
};

// A component without per-frame hooks.
class Plain : public engine::Component {};

} // namespace vrs::test
