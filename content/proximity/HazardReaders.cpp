/*
 * Turns positions into hazard cues through three components that share no state. The warning is
 * driven by trigger entries and a timed call to hide it again. The gas reading is worked out at
 * start and again whenever the warp controller raises its travel event, while the propane label
 * and sounds are recomputed in every update.
 */
#include "content/proximity/HazardReaders.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "interaction/locomotion/WarpController.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr float kWarningSeconds = 3.0f;
constexpr float kPropaneRange = 15.0f;
// The heartbeat is the leak volume less this amount, so it is heard only nearer than 15 * (1 -
// 0.6) = 6 m and peaks at 0.4.
constexpr float kHeartbeatBelowLeak = 0.6f;
} // namespace

void ProximityWarning::start() {
    if (warningTextObject) warningTextObject->setActive(false);
}

void ProximityWarning::onTriggerEnter(engine::Collider&) {
    if (warningTextObject) warningTextObject->setActive(true);
    // Dropping the pending hide gives each entry its full 3 s; otherwise a second entry at 2 s
    // would be hidden 1 s later by the first call.
    cancelInvoke("HideWarning");
    invoke("HideWarning", kWarningSeconds);
}

void ProximityWarning::HideWarning() {
    if (warningTextObject) warningTextObject->setActive(false);
}

void ProximityWarning::describe(engine::TypeBuilder<ProximityWarning>& t) {
    t.base<engine::Component>();
    t.field("warningTextObject", &ProximityWarning::warningTextObject);
    t.op("HideWarning", &ProximityWarning::HideWarning);
}

void AirReader::validate(engine::Validation& v) {
    // The negated comparison also rejects NaN; SetReaderDisplay divides by this range.
    if (!(detectionRange > 0.0f)) v.fail("detectionRange", "must be positive");
    if (!toxicSource) v.fail("toxicSource", "is required");
    if (!reader) v.fail("reader", "is required");
}

void AirReader::start() {
    SetReaderDisplay();
    warp_ = world().findFirst<WarpController>(true);
    // There is no update here, so without a warp controller the display changes only when
    // something else calls SetReaderDisplay.
    if (WarpController* w = warp_.get()) w->IsTraveling.add(this, &AirReader::SetReaderDisplay);
}

void AirReader::SetReaderDisplay() {
    if (!toxicSource || !reader) return;
    const float d = glm::distance(toxicSource->transform().position(), reader->transform().position());
    // Falls linearly and is held at 0 beyond the range. With the defaults of 20 m and 6 ppm, a
    // distance of 5 m gives 0.75 and shows 4.5 ppm.
    const float fraction = std::max(0.0f, 1.0f - d / detectionRange);
    const float reading = toxicValue * fraction;
    engine::Text* text = LEL_Text.get();
    if (!text) return;
    text->text = fmt::format("LEL\r\n{:.1f} ppm", reading);
    // The colour follows the 0 to 1 fraction, not the ppm value, so changing toxicValue leaves the
    // colours as they were.
    if (engine::SceneObject* parent = text->sceneObject().parent())
        if (auto* background = parent->getComponent<engine::Graphic>())
            background->color = readingGradient.evaluate(fraction);
}

void AirReader::describe(engine::TypeBuilder<AirReader>& t) {
    t.base<engine::Component>();
    t.field("toxicSource", &AirReader::toxicSource);
    t.field("reader", &AirReader::reader);
    t.field("LEL_Text", &AirReader::LEL_Text);
    t.field("readingGradient", &AirReader::readingGradient);
    t.field("detectionRange", &AirReader::detectionRange);
    t.field("toxicValue", &AirReader::toxicValue);
    t.op("SetReaderDisplay", &AirReader::SetReaderDisplay);
}

void PropaneAccessoryScript::start() {
    Player = DynamicScript ? DynamicScript->PlayerPosition : nullptr;
}

void PropaneAccessoryScript::update() {
    if (!Player || !UI) return;
    const float d = glm::distance(Player->transform().position(), UI->transform().position());
    // These zeros are written out at 15 m and beyond, so leaving the range hides the label and
    // mutes both sounds.
    float alpha = 0.0f, leak = 0.0f, heartbeat = 0.0f;
    // The label fades in from 12 m (1.5 - 12 / 8 = 0) and is opaque from 4 m inwards. At 3 m the
    // leak plays at 0.8 and the heartbeat at 0.2.
    if (d < kPropaneRange) {
        // Opacity and volumes are clamped here: the engine keeps whatever it is given.
        alpha = std::clamp(1.5f - d / 8.0f, 0.0f, 1.0f);
        leak = 1.0f - d / kPropaneRange;
        heartbeat = std::max(0.0f, leak - kHeartbeatBelowLeak);
        UI->transform().lookAt(Player->transform().position());
    }
    if (engine::CanvasGroup* group = UIHolder.get()) group->alpha = alpha;
    if (engine::AudioSource* a = Leaking.get()) a->volume = leak;
    if (engine::AudioSource* a = Heartbeat.get()) a->volume = heartbeat;
}

void PropaneAccessoryScript::describe(engine::TypeBuilder<PropaneAccessoryScript>& t) {
    t.base<engine::Component>();
    t.field("UI", &PropaneAccessoryScript::UI);
    t.field("DynamicScript", &PropaneAccessoryScript::DynamicScript);
    t.field("Heartbeat", &PropaneAccessoryScript::Heartbeat);
    t.field("Leaking", &PropaneAccessoryScript::Leaking);
    t.field("UIHolder", &PropaneAccessoryScript::UIHolder);
}
