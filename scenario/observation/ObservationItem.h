#pragma once
// An observation item: its record (what the trainee should find, and whether it was found) and the
// component that turns gaze dwell, laser and clicks on the item object into over, out and selection.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Collider;
class SceneObject;
class Sprite;
} // namespace engine

class ObservationPhase;
class ScrollingContentHandler;
class SelectionRadial;
class VRInteractiveItem;

struct ObservationItem {
    std::shared_ptr<engine::Sprite> sprite;
    engine::Ref<engine::Collider> collider;
    // Also set when the trainee acknowledges a missed item; foundByTrainee keeps the difference.
    bool sawObservation = false;
    engine::Ref<engine::SceneObject> correctSetup;
    engine::Ref<engine::SceneObject> hazardSetup;
    std::string iconText;
    std::string iconTextKey;
    std::string promptText;
    std::string promptKey;
    // True only when the trainee selected the item during a phase; the report's found mark.
    bool foundByTrainee = false;

    const std::string& IconTextKey() const { return iconTextKey; }
    const std::string& PromptKey() const { return promptKey; }

    static void describe(engine::TypeBuilder<ObservationItem>& t);
};

using ObsItemEvent = engine::SceneEvent<ObservationItem*>;

class ObservationItemBehavior : public engine::Component {
public:
    engine::CallbackList<ObservationItem&> OnSelection;
    engine::CallbackList<ObservationItem&> OnOut;
    engine::CallbackList<ObservationItem&> OnOver;
    engine::Ref<SelectionRadial> sRadial;
    ObservationItem observation;
    engine::SceneEvent<> runWhenHazard;
    engine::SceneEvent<> runWhenNotHazard;
    engine::Ref<VRInteractiveItem> interactiveItem;
    bool isHazard = false;
    bool useScrollingPanel = false;
    bool hasQuiz = false;
    int quizPhaseIndex = 0;
    engine::SceneEvent<> exitButtonBehavior;
    std::vector<std::shared_ptr<engine::Sprite>> pdfImages;
    engine::Ref<ScrollingContentHandler> SS_scrollingContentHandler;
    engine::Ref<ScrollingContentHandler> scrollingContentHandler;
    // Raises exitButtonBehavior; the runner puts it on the info panel's exit button and takes it off.
    std::function<void()> exitButtonAction;

    bool isWebGL() const;

    void HandleOnOver();
    void HandleOnOut();
    void HandleOnSelected();
    void updateSdsImages();

    // The runner whose observationItems lists this record; told when the item goes away.
    engine::Ref<ObservationPhase> owningPhase;

    static void describe(engine::TypeBuilder<ObservationItemBehavior>& t);

protected:
    void awake() override;
    void onDestroy() override;

private:
    void dwellCompleted();
};
