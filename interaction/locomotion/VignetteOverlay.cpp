/*
 * Turns the distance between the player and fadeStart into an overlay intensity and the visibility
 * of a canvas. The start method finds the player through the scenario's UIParentSource and
 * subscribes SetVignetteOverlay to the warp controller's IsTraveling list, so a glide refreshes
 * both on each of its frames. The final landing sends no such call, and the result stays that of
 * the last glide frame until the next refresh or a StopVignetteOverlay.
 */
#include "interaction/locomotion/VignetteOverlay.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "interaction/locomotion/LocomotionHooks.h"
#include "interaction/locomotion/WarpController.h"

#include <algorithm>

namespace {
constexpr const char* kTrace = "*Start method in VignetteOverlay is getting hit*";
} // namespace

void VignetteOverlay::describe(engine::TypeBuilder<VignetteOverlay>& t) {
    t.base<engine::Component>();
    t.field("player", &VignetteOverlay::player);
    t.field("fadeStart", &VignetteOverlay::fadeStart);
    t.field("proximityCanvas", &VignetteOverlay::proximityCanvas);
    t.field("viewVignette", &VignetteOverlay::viewVignette);
    t.field("strenghtMultiplier", &VignetteOverlay::strenghtMultiplier);
    t.field("strength", &VignetteOverlay::strength);
    t.field("range", &VignetteOverlay::range);
    t.field("distance", &VignetteOverlay::distance);
    t.op("SetVignetteOverlay", &VignetteOverlay::SetVignetteOverlay);
    t.op("StopVignetteOverlay", &VignetteOverlay::StopVignetteOverlay);
}

void VignetteOverlay::start() {
    // Without a UIParentSource in the world, the player already set is kept and the overlay is
    // looked up on that object.
    if (auto* context = world().findFirst<UIParentSource>()) player = context->GetUIParent();
    viewVignette = player ? player->getComponent<engine::ScreenOverlay>() : nullptr;
    if (auto* warp = world().findFirst<WarpController>())
        warp->IsTraveling.add(this, &VignetteOverlay::SetVignetteOverlay);
    world().log().info(kTrace);
}

void VignetteOverlay::SetVignetteOverlay() {
    if (!player || !fadeStart) return;
    distance = glm::distance(player->transform().position(), fadeStart->transform().position());
    // A zero range has no inside: every distance counts as outside.
    strength = range > 0.0f ? std::clamp(1.0f - distance / range, 0.0f, 1.0f) : 0.0f;
    if (distance < range) {
        // With range 4 and distance 1, strength is 1 - 1/4 = 0.75, and the default multiplier of
        // 2.2 makes the intensity 1.65; only strength is clamped to 1, not the product.
        if (auto* overlay = viewVignette.get()) overlay->intensity = strength * strenghtMultiplier;
        showCanvas(true);
        world().log().info(kTrace);
    } else {
        showCanvas(false);
    }
}

void VignetteOverlay::StopVignetteOverlay() {
    if (auto* overlay = viewVignette.get()) overlay->intensity = 0.0f;
    showCanvas(false);
}

void VignetteOverlay::showCanvas(bool on) {
    // Switches the canvas's whole scene object, so everything placed under it goes with it.
    if (auto* canvas = proximityCanvas.get()) canvas->sceneObject().setActive(on);
}
