/*
 * Steps a panel's opacity along a smooth curve, with fraction as the shared position: fading in
 * pushes it up towards 1, fading out brings it down towards 0. The flags choose the direction, and
 * update() acts on them each frame until the step that finds the end reached clears its flag.
 * Input on the panel is switched on only after a completed fade-in and off as soon as CloseImage()
 * is called.
 */
#include "interaction/fades/ImageFader.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <fmt/format.h>

void ImageFader::describe(engine::TypeBuilder<ImageFader>& t) {
    t.base<engine::Component>();
    t.field("fadeIn", &ImageFader::fadeIn);
    t.field("fadeOut", &ImageFader::fadeOut);
    t.field("currentFadeValue", &ImageFader::currentFadeValue);
    t.field("uiSpriteDisplay", &ImageFader::uiSpriteDisplay);
    t.field("speed", &ImageFader::speed);
    t.field("fraction", &ImageFader::fraction);
    t.field("imageSlot", &ImageFader::imageSlot);
    t.field("sourceImage", &ImageFader::sourceImage);
    t.op("CloseImage", &ImageFader::CloseImage);
}

void ImageFader::start() {
    uiSpriteDisplay = getComponent<engine::CanvasGroup>();
}

void ImageFader::update() {
    if (fadeIn) fadeInStep();
    if (fadeOut) fadeOutStep();
}

void ImageFader::CloseImage() {
    setReachable(false);
    world().log().info("Setting Image");
    if (auto* panel = uiSpriteDisplay.get()) currentFadeValue = panel->alpha;
    // Both flags must not stay set: update() would then add and subtract the same amount each
    // frame, and fraction would not advance.
    fadeIn = false;
    fadeOut = true;
}

float ImageFader::SmoothStep(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Flat at both ends and steepest in the middle: t = 0.25 gives 0.1875 - 0.03125 = 0.15625, and
    // t = 0.5 gives 0.5.
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    return a + (b - a) * s;
}

void ImageFader::fadeInStep() {
    if (fraction < 1.0f) {
        traceStep();
        fraction += world().time().deltaTime() * speed;
        // currentFadeValue is the opacity the fade-in starts from. fraction may overshoot 1 on the
        // last step, which SmoothStep clamps; the end is noticed one frame later.
        if (auto* panel = uiSpriteDisplay.get()) panel->alpha = SmoothStep(currentFadeValue, 1.0f, fraction);
    } else {
        world().log().info("Fade In Complete");
        fadeIn = false;
        setReachable(true);
    }
}

void ImageFader::fadeOutStep() {
    if (fraction > 0.0f) {
        traceStep();
        fraction -= world().time().deltaTime() * speed;
        if (auto* panel = uiSpriteDisplay.get()) panel->alpha = SmoothStep(0.0f, currentFadeValue, fraction);
    } else {
        world().log().info("Fade out complete");
        fadeOut = false;
    }
}

void ImageFader::traceStep() {
    auto& log = world().log();
    log.info(fmt::format("Fraction = {}", fraction));
    log.info(fmt::format("Iterating {}", world().time().frameCount()));
}

void ImageFader::setReachable(bool on) {
    if (auto* panel = uiSpriteDisplay.get()) {
        panel->interactable = on;
        panel->blocksRaycasts = on;
    }
}
