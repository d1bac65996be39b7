/*
 * Keeps one record per world that points at the platform id text of its latest publisher, and
 * sorts ids into device kinds by their names.
 */
#include "platform/PlatformId.h"

#include "engine/core/World.h"
#include "engine/input/XRDevices.h"

namespace {
struct PublishedPlatformId {
    const std::string* id = nullptr;
    const void* publisher = nullptr;
};
// Handed out by reference when no id is published, so it has to outlive every call.
const std::string kNone;
} // namespace

// The engine starts headsets with XR on, so the one list of headset ids lives there.
bool isHeadset(std::string_view id) {
    return engine::isHeadsetPlatformId(id);
}

bool isPhoneViewer(std::string_view id) {
    return id == "Cardboard" || id == "iOS";
}

bool isStereo(std::string_view id) {
    return isHeadset(id) || isPhoneViewer(id);
}

const std::string& platformId(engine::World& world) {
    const auto* p = world.findStore<PublishedPlatformId>();
    return p && p->id ? *p->id : kNone;
}

void publishPlatformId(engine::World& world, const void* publisher, const std::string& idField) {
    auto& p = world.store<PublishedPlatformId>();
    // Only the address is kept, so idField must stay alive and in place until its publisher
    // withdraws it.
    p.id = &idField;
    p.publisher = publisher;
}

void withdrawPlatformId(engine::World& world, const void* publisher) {
    auto& p = world.store<PublishedPlatformId>();
    // If a second set-up publishes before the first one goes, the first one's late withdraw must
    // not wipe the newer id.
    if (p.publisher != publisher) return;
    p = {};
}
