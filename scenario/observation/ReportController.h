#pragma once
// The observation report on a phase's panel: one row per item of the last observation phase, with
// the item's picture, a found or missed mark and its explanation.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class Canvas;
class SceneObject;
class Sprite;
struct Prefab;
} // namespace engine

class Fader;
class ObservationPhase;
class PhaseHost;

class ReportController : public engine::Component {
public:
    engine::Ref<ObservationPhase> observationPhase;
    engine::Ref<PhaseHost> DynamicScript;
    engine::Ref<engine::SceneObject> reportPanel;
    std::shared_ptr<engine::Prefab> reportItemPrefab;
    std::shared_ptr<engine::Prefab> ss_ReportPrefab;
    engine::Ref<engine::Canvas> worldCanvas;
    bool isWebGL = false;
    std::shared_ptr<engine::Sprite> foundSprite;
    std::shared_ptr<engine::Sprite> missedSprite;
    engine::Color reportColorPrimary{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color reportColorSecondary{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::SceneObject> launchTransform;
    engine::Ref<Fader> fader;

    void LaunchReport();
    void SelectFinish();
    void HandleOnOver(engine::Ref<engine::Button> button);
    void HandleOnExit(engine::Ref<engine::Button> button);

    static void describe(engine::TypeBuilder<ReportController>& t);

private:
    void faceTrainee(engine::SceneObject& panel);
};
