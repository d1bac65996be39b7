/*
 * Keeps one frame number per world, so the first request in a frame reaches ManagePlatformInput
 * and later ones return early.
 */
#include "interaction/pointers/PointerRelay.h"

#include "engine/core/World.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <cstdint>

namespace Veyrig {

namespace {
struct LaserRelayFrame {
    std::int64_t frame = -1;
};
} // namespace

bool submitIsDwell(const MultiplatformSetup& setup) {
    return dynamic_cast<const GoogleCardboardPlatform*>(setup.m_AppPlatform) != nullptr;
}

void relayPlatformClickOnce(MultiplatformSetup& setup) {
    engine::World& w = setup.world();
    auto& last = w.store<LaserRelayFrame>();
    const std::int64_t now = w.time().frameCount();
    if (last.frame == now) return;
    // Stored before the call, so a request made from inside ManagePlatformInput already counts as
    // a repeat.
    last.frame = now;
    setup.ManagePlatformInput();
}

} // namespace Veyrig
