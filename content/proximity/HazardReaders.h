#pragma once
// Hazard displays that react to the trainee's distance: a warning shown for 3 s after each entry into
// a trigger, a gas detector whose lower-explosive-limit reading grows near the gas source (refreshed
// during warp-point glides), and a leaking propane fitting whose label and sounds rise as the trainee
// comes near.
#include "engine/core/Component.h"
#include "engine/core/Gradient.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class AudioSource;
class CanvasGroup;
class Collider;
class SceneObject;
class Text;
} // namespace engine

class DynamicScenarioBuilder;
class WarpController;

class ProximityWarning : public engine::Component {
public:
    engine::Ref<engine::SceneObject> warningTextObject;

    void HideWarning();
    static void describe(engine::TypeBuilder<ProximityWarning>& t);

protected:
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class AirReader : public engine::Component {
public:
    engine::Ref<engine::SceneObject> toxicSource;
    engine::Ref<engine::SceneObject> reader;
    engine::Ref<engine::Text> LEL_Text;
    engine::Gradient readingGradient;
    // Metres at which the reading falls to 0; must be positive.
    float detectionRange = 20.0f;
    // The reading at the source, in ppm.
    float toxicValue = 6.0f;

    void SetReaderDisplay();
    static void describe(engine::TypeBuilder<AirReader>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Ref<WarpController> warp_;
};

class PropaneAccessoryScript : public engine::Component {
public:
    engine::Ref<engine::SceneObject> UI;
    engine::Ref<DynamicScenarioBuilder> DynamicScript;
    engine::Ref<engine::AudioSource> Heartbeat;
    engine::Ref<engine::AudioSource> Leaking;
    engine::Ref<engine::CanvasGroup> UIHolder;
    engine::Ref<engine::SceneObject> Player;

    static void describe(engine::TypeBuilder<PropaneAccessoryScript>& t);

protected:
    void start() override;
    void update() override;
};
