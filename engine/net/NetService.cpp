/*
 * Creates the HTTP client and the task pool on demand in one holder in the world's store. Both get
 * the world's main queue and a logger that posts through it.
 */
#include "engine/net/NetService.h"

#include "engine/core/World.h"

namespace engine {

namespace {
struct NetHolder {
    std::unique_ptr<TaskPool> tasks;
    std::unique_ptr<HttpClient> http;
};

// Messages from I/O threads reach the log on the frame loop.
std::function<void(const std::string&)> postingLog(World& world) {
    World* w = &world;
    // The message is captured by value because the reference may be gone when the frame loop runs
    // the call.
    return [w](const std::string& m) { w->mainQueue().post([w, m] { w->log().error(m); }); };
}
} // namespace

HttpClient& http(World& world) {
    auto& h = world.store<NetHolder>();
    if (!h.http) h.http = std::make_unique<HttpClient>(world.mainQueue(), postingLog(world));
    return *h.http;
}

TaskPool& tasks(World& world) {
    auto& h = world.store<NetHolder>();
    if (!h.tasks) h.tasks = std::make_unique<TaskPool>(world.mainQueue(), 2, postingLog(world));
    return *h.tasks;
}

} // namespace engine
