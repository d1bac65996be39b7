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
// The caller keeps p (a named local of the routine) until the wait is over.
inline detail::UntilAwaiter finished(const std::shared_ptr<PendingRequest>& p) {
    PendingRequest* request = p.get();
    return until([request] { return request->done(); });
}

} // namespace engine
