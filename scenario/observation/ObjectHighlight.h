#pragma once
// The pop-up of an observation item: fades in a picture and a select button when the scene asks,
// and reports the selection to the observation runner once the button is pressed. The button is
// clickable only once the fade-in has completed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "interaction/cameras/CameraHooks.h"

#include <memory>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class CanvasGroup;
class SceneObject;
class Sprite;
} // namespace engine

class ObjectHighlight : public engine::Component, public ObjectPopup {
public:
    std::shared_ptr<engine::Sprite> imageToShow;
    engine::Ref<engine::SceneObject> highlightUI;
    engine::Ref<engine::CanvasGroup> alphaGroup;
    engine::RoutineHandle lastCorutine;
    engine::Ref<engine::Button> selectAsHazardButton;

    void FadeUIToView();
    void FadeUIOut();
    void DisableButton();

    static void describe(engine::TypeBuilder<ObjectHighlight>& t);

protected:
    void start() override;

private:
    engine::Routine showSequence();
    engine::Routine hideSequence();
    void warnMissingUI();
    engine::Button* selectButton() const;
};
