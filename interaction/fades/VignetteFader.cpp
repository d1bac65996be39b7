/*
 * Ramps the alpha of an Image's colour up to darken the view and down to clear it, each direction
 * stopping the ramps of the other. isFaded goes up as soon as darkening starts and comes down only
 * when a clearing runs to its end, so a repeated FadeOut() in between does nothing. Callers may
 * own the routines, hence the handle lists and the check on the component after each frame.
 */
#include "interaction/fades/VignetteFader.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace {
constexpr float kDarkenLength = 0.75f;
constexpr float kClearLength = 0.5f;
} // namespace

void VignetteFader::describe(engine::TypeBuilder<VignetteFader>& t) {
    t.base<engine::Component>();
    t.field("fadeScreen", &VignetteFader::fadeScreen);
    t.field("startingAlpha", &VignetteFader::startingAlpha);
    t.field("isFaded", &VignetteFader::isFaded);
}

void VignetteFader::awake() {
    fadeScreen = getComponent<engine::Image>();
}

void VignetteFader::start() {
    fadeScreen = getComponent<engine::Image>();
}

void VignetteFader::validate(engine::Validation& v) {
    if (!getComponent<engine::Image>()) v.fail("fadeScreen", "needs an Image on the same object");
}

engine::Routine VignetteFader::FadeOut() {
    if (isFaded) co_return;
    engine::Ref<VignetteFader> me(this);
    auto handle = co_await engine::self();
    // Set before the ramp, so a second call made while this one is still darkening returns at
    // once.
    isFaded = true;
    stop(clearings_);
    // A finished ramp leaves its handle behind, so the list is swept here to keep it from growing.
    std::erase_if(darkenings_, [](const engine::RoutineHandle& h) { return !h.running(); });
    darkenings_.push_back(handle);
    startingAlpha = alpha();
    float elapsed = 0.0f;
    while (elapsed < kDarkenLength) {
        elapsed += world().time().deltaTime();
        // From clear, 0.3 s gives 0.3 / 0.75 = 0.4. A ramp that starts partly dark reaches 1 early
        // and stays there for the rest of its 0.75 s.
        writeAlpha(std::clamp(startingAlpha + elapsed / kDarkenLength, 0.0f, 1.0f));
        co_await engine::nextFrame();
        if (!me) co_return;
    }
}

engine::Routine VignetteFader::FadeIn() {
    engine::Ref<VignetteFader> me(this);
    auto handle = co_await engine::self();
    stop(darkenings_);
    std::erase_if(clearings_, [](const engine::RoutineHandle& h) { return !h.running(); });
    clearings_.push_back(handle);
    startingAlpha = alpha();
    float elapsed = 0.0f;
    while (elapsed < kClearLength) {
        elapsed += world().time().deltaTime();
        writeAlpha(std::clamp(startingAlpha - elapsed / kClearLength, 0.0f, 1.0f));
        co_await engine::nextFrame();
        if (!me) co_return;
    }
    // Not reached when the clearing is stopped midway, so isFaded then stays true until a later
    // clearing completes.
    isFaded = false;
}

void VignetteFader::StopFades() {
    stop(darkenings_);
    stop(clearings_);
}

float VignetteFader::alpha() const {
    return fadeScreen ? fadeScreen->color.w : 0.0f;
}

void VignetteFader::writeAlpha(float a) {
    // Only the alpha is written; the image keeps its own tint.
    if (auto* image = fadeScreen.get()) image->color.w = a;
}

void VignetteFader::stop(std::vector<engine::RoutineHandle>& ramps) {
    for (auto& h : ramps)
        h.stop();
    ramps.clear();
}
