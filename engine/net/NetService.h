#pragma once
// The world's HTTP client and worker pool, made on first use and ended with the world.
#include "engine/core/Routine.h"
#include "engine/net/Http.h"
#include "engine/net/TaskPool.h"

#include <memory>

namespace engine {

class World;

HttpClient& http(World& world);
TaskPool& tasks(World& world);

// Inside a routine: auto p = http(world()).start(request); co_await finished(p); p->response()...
inline detail::UntilAwaiter finished(std::shared_ptr<PendingRequest> p) {
    return until([p] { return p->done(); });
}

} // namespace engine
