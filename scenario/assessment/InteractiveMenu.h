#pragma once
// The choice-menu phase: a sequence of choices on one screen-space menu; each choice passes when
// every right answer is selected, and may hand over to the scene's consequences before the next.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "scenario/core/PlayerChoices.h"

#include <memory>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class SceneObject;
class Text;
} // namespace engine

class PhaseHost;
class ScenarioController;

class InteractiveMenu : public engine::Component {
public:
    engine::Color correctColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color wrongColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<PhaseHost> DynamicScript;
    engine::Ref<engine::SceneObject> UiElement;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::SceneObject> Answers;
    std::vector<engine::Ref<engine::Button>> ansButtons;
    engine::Ref<engine::Button> submitButton;
    std::vector<bool> results; // run-time: one pass flag per choice
    engine::Ref<ScenarioController> scenarioController;
    std::vector<PlayerChoices> choices;
    int currentQuestion = 0;
    bool QuizStarting = false;

    void StartInteractiveMenu();
    void reEnableUI();
    void SetQuestion(std::shared_ptr<Question> question, int curr);
    void SetAnswerResponse(std::shared_ptr<Question> question, int buttonPos);
    void SelectSubmit(std::shared_ptr<Question> question, int questionIndex);
    void SetSubmitButton(bool value);
    static bool HasAnySelected(const Question& question);
    static bool HasAllCorrectSelected(const Question& question);

    static void describe(engine::TypeBuilder<InteractiveMenu>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine choiceSequence();
    void mark(int pos, const engine::Color& color);
    engine::Color normalColor() const;
};
