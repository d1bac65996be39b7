/*
 * Changes the alpha of a black material by a fixed step per frame, started by the arrow keys or by
 * the two registered operations. Here fading in means darkening and fading out means clearing, the
 * reverse of the screen Fader's naming.
 */
#include "interaction/fades/SphereFader.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"

namespace {
constexpr float kStep = 0.025f;
constexpr float kHalfDark = 0.5f;
} // namespace

void SphereFader::describe(engine::TypeBuilder<SphereFader>& t) {
    t.base<engine::Component>();
    t.field("faderMat", &SphereFader::faderMat);
    t.op("FadeSphereFaderIn", &SphereFader::FadeSphereFaderIn);
    t.op("FadeSphereFaderOut", &SphereFader::FadeSphereFaderOut);
}

void SphereFader::start() {
    // Without a MeshRenderer on the object, faderMat keeps whatever it was given before.
    if (auto* renderer = getComponent<engine::MeshRenderer>()) faderMat = renderer->material();
}

void SphereFader::update() {
    auto& in = engine::input(world());
    if (in.getKeyDown(engine::KeyCode::UpArrow)) FadeSphereFaderIn();
    if (in.getKeyDown(engine::KeyCode::DownArrow)) FadeSphereFaderOut();
}

void SphereFader::FadeSphereFaderIn() {
    startRoutine(FadeIn());
}

void SphereFader::FadeSphereFaderOut() {
    startRoutine(FadeOut());
}

// The steps count frames, not time, and are not clamped: the last one may pass its bound.
engine::Routine SphereFader::FadeIn() {
    // The material test must stay in the condition: with none, alpha() returns 0, which is below
    // the bound, and the loop would not end. From clear, 0.5 / 0.025 makes about 20 frames, a
    // third of a second at 60 frames per second.
    while (faderMat && alpha() < kHalfDark) {
        writeAlpha(alpha() + kStep);
        co_await engine::nextFrame();
    }
}

engine::Routine SphereFader::FadeOut() {
    while (faderMat && alpha() > 0.0f) {
        writeAlpha(alpha() - kStep);
        co_await engine::nextFrame();
    }
}

float SphereFader::alpha() const {
    return faderMat ? faderMat->getColor("_Color").w : 0.0f;
}

void SphereFader::writeAlpha(float a) {
    if (faderMat) faderMat->setColor("_Color", engine::Color(0.0f, 0.0f, 0.0f, a));
}
