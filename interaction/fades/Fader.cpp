/*
 * Runs the black screen fade as coroutines that write the alpha of the image's own material.
 * Starting a fade in one direction stops the listed fades of the other, so the two never pull the
 * alpha against each other. A fade that runs to its end takes itself off its list and then runs
 * the one-shot callbacks, while a stopped one leaves them waiting for the next fade that ends. The
 * screen is set to opaque black in start() and cleared by a delayed first fade-in.
 */
#include "interaction/fades/Fader.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float kFadeOutLength = 1.0f;
constexpr float kFadeInDelay = 0.15f;
constexpr float kFadeInLength = 0.5f;
constexpr float kFadeOutInHold = 2.0f;
constexpr float kStartUpDelay = 1.0f;

std::string activeSceneName(engine::World& w) {
    engine::Scene* s = w.activeScene();
    return s ? s->name() : std::string();
}

} // namespace

void Fader::describe(engine::TypeBuilder<Fader>& t) {
    t.base<engine::Component>();
    t.field("fadeScreen", &Fader::fadeScreen);
    // fadeComplete and fadeInComplete are run-time lists: callers subscribe in code.
    t.field("multiplatformSetup", &Fader::multiplatformSetup);
    t.field("currentAlpha", &Fader::currentAlpha);
    t.field("isCGISnapshot", &Fader::isCGISnapshot);
    // From scene data, messages and timelines the sequences run on the fader's behalf.
    t.op0("FadeOut", [](Fader& f) { f.StartFadeOut(); });
    t.op0("FadeIn", [](Fader& f) { f.StartFadeIn(); });
    t.op0("FadeOutIn", [](Fader& f) { f.StartFadeOutIn(); });
    t.op("FadeOutAndLoadScene", &Fader::FadeOutAndLoadScene);
    t.op("CutToBlack", &Fader::CutToBlack);
    t.op("StartFadeOut", &Fader::StartFadeOut);
    t.op("StartFadeIn", &Fader::StartFadeIn);
}

void Fader::awake() {
    findScreen();
}

void Fader::start() {
    // Looked up afresh at start, so a reference set in scene data is replaced.
    multiplatformSetup = world().findFirst<MultiplatformSetup>();
    findScreen();
    writeAlpha(1.0f);
    const std::string& platform = platformId(world());
    // This early fade-in takes 0.15 + 0.5 = 0.65 s and is normally over before the start-up one
    // begins at 1 s. The second then ramps from an alpha of 0, which shows nothing but runs the
    // callback lists again.
    if (!isCGISnapshot && platform == "WebGL") StartFadeIn();
    startRoutine(startUpFadeIn());
    // Only the two scenes named here change the eye texture scale; in others it stays as it was.
    if (platform == "Quest") {
        const std::string scene = activeSceneName(world());
        if (scene == "Library 1")
            engine::XRSettings::of(world()).eyeTextureResolutionScale = 1.0f;
        else if (scene == "DaruveruConsequence_OpenXR_02")
            engine::XRSettings::of(world()).eyeTextureResolutionScale = 0.68f;
    }
}

void Fader::validate(engine::Validation& v) {
    if (!getComponent<engine::Image>()) v.fail("fadeScreen", "needs an Image on the same object");
}

engine::Routine Fader::startUpFadeIn() {
    co_await engine::wait(kStartUpDelay);
    // The library fades itself in when it is ready.
    if (activeSceneName(world()) != "Library") StartFadeIn();
}

engine::Routine Fader::FadeOut() {
    // The routine may belong to another component and outlive this fader, so the reference is
    // tested after each wait before a member is touched.
    engine::Ref<Fader> me(this);
    auto handle = co_await engine::self();
    world().log().info("FadingOut");
    stopAll(fadeIns_);
    fadeOuts_.push_back(handle);
    // Each fade ramps from the alpha it read, even while another one of the same direction runs.
    const float startAlpha = alpha();
    // Holds the alpha at which the latest ramp began, not the live value; alpha() gives that.
    currentAlpha = startAlpha;
    float elapsed = 0.0f;
    while (elapsed < kFadeOutLength) {
        elapsed += world().time().deltaTime();
        // The start alpha shifts the ramp but does not shorten it: from 0.5 the screen is black
        // after 0.5 s, yet the callbacks still come after the full second. The clamp also takes up
        // the overshoot of the last frame.
        writeAlpha(std::clamp(startAlpha + elapsed / kFadeOutLength, 0.0f, 1.0f));
        co_await engine::nextFrame();
        if (!me) co_return;
    }
    // At its ending the fade can no longer be stopped, so a fade-in started by a callback leaves it be.
    forget(fadeOuts_, handle);
    fadeComplete.invokeOnce();
}

engine::Routine Fader::FadeIn() {
    engine::Ref<Fader> me(this);
    auto handle = co_await engine::self();
    world().log().info("FadingIn");
    stopAll(fadeOuts_);
    // Listed before the delay, so a fade-out begun during the wait can still cancel this fade-in.
    fadeIns_.push_back(handle);
    co_await engine::wait(kFadeInDelay);
    if (!me) co_return;
    // Read after the delay, so a CutToBlack() during the wait is picked up. From 1.0 the alpha is
    // 0.5 after 0.25 s.
    const float startAlpha = alpha();
    currentAlpha = startAlpha;
    float elapsed = 0.0f;
    while (elapsed < kFadeInLength) {
        elapsed += world().time().deltaTime();
        writeAlpha(std::clamp(startAlpha - elapsed / kFadeInLength, 0.0f, 1.0f));
        co_await engine::nextFrame();
        if (!me) co_return;
    }
    forget(fadeIns_, handle);
    fadeComplete.invokeOnce();
    // What a fadeComplete callback adds here runs in this same ending.
    if (me) fadeInComplete.invokeOnce();
}

engine::Routine Fader::FadeOutIn() {
    engine::Ref<Fader> me(this);
    StartFadeOut();
    // The hold counts from the start of the fade-out, not its end: 1 s goes to darkening and about
    // 1 s is left at black before the fade-in and its own short delay.
    co_await engine::wait(kFadeOutInHold);
    if (me) StartFadeIn();
}

void Fader::FadeOutAndLoadScene(std::string sceneName) {
    StartFadeOut();
    // The name is captured by value because the callback runs long after this call has returned.
    fadeComplete.add(*this, [this, sceneName] { engine::SceneManager::of(world()).loadScene(sceneName); });
}

void Fader::CutToBlack() {
    writeAlpha(1.0f);
}

void Fader::StartFadeOut() {
    startRoutine(FadeOut());
}

void Fader::StartFadeIn() {
    startRoutine(FadeIn());
}

void Fader::StartFadeOutIn() {
    startRoutine(FadeOutIn());
}

float Fader::alpha() const {
    if (fadeScreen && fadeScreen->material) return fadeScreen->material->getColor("_Color").w;
    return alpha_;
}

void Fader::findScreen() {
    fadeScreen = getComponent<engine::Image>();
    // Called from both awake() and start(); the second call must not copy the material again for
    // the same image.
    if (!fadeScreen || fadeScreen == ownMaterialFor_) return;
    ownMaterialFor_ = fadeScreen;
    // An own copy, so a material asset shared with other images never carries this fade.
    fadeScreen->material = fadeScreen->material ? std::make_shared<engine::Material>(*fadeScreen->material)
                                                : std::make_shared<engine::Material>();
    fadeScreen->material->setColor("_Color", engine::Color(0, 0, 0, alpha_));
}

void Fader::writeAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
    if (fadeScreen && fadeScreen->material)
        fadeScreen->material->setColor("_Color", engine::Color(0, 0, 0, alpha_));
}

void Fader::stopAll(std::vector<engine::RoutineHandle>& fades) {
    for (auto& h : fades)
        h.stop();
    fades.clear();
}

void Fader::forget(std::vector<engine::RoutineHandle>& fades, const engine::RoutineHandle& h) {
    // Also drops handles that ended without reaching their own forget(), such as fades whose owner
    // stopped them.
    std::erase_if(fades, [&](const engine::RoutineHandle& f) { return f == h || !f.running(); });
}
