#include "scenario/assessment/InteractiveMenu.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "library/ui/ButtonBehavior.h"
#include "scenario/assessment/AnswerButtons.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioController.h"

void InteractiveMenu::describe(engine::TypeBuilder<InteractiveMenu>& t) {
    t.base<engine::Component>();
    t.field("correctColor", &InteractiveMenu::correctColor);
    t.field("wrongColor", &InteractiveMenu::wrongColor);
    t.field("defaultColor", &InteractiveMenu::defaultColor);
    t.field("DynamicScript", &InteractiveMenu::DynamicScript);
    t.field("UiElement", &InteractiveMenu::UiElement);
    t.field("Title", &InteractiveMenu::Title);
    t.field("Answers", &InteractiveMenu::Answers);
    t.field("ansButtons", &InteractiveMenu::ansButtons);
    t.field("submitButton", &InteractiveMenu::submitButton);
    // results is run-time state only.
    t.field("scenarioController", &InteractiveMenu::scenarioController);
    t.field("choices", &InteractiveMenu::choices);
    t.field("currentQuestion", &InteractiveMenu::currentQuestion);
    t.field("QuizStarting", &InteractiveMenu::QuizStarting);
    t.op("StartInteractiveMenu", &InteractiveMenu::StartInteractiveMenu);
    t.op("reEnableUI", &InteractiveMenu::reEnableUI);
    t.op("SetSubmitButton", &InteractiveMenu::SetSubmitButton);
}

void InteractiveMenu::start() {
    DynamicScript = getComponent<PhaseHost>();
    scenarioController = world().findFirst<ScenarioController>();
}

void InteractiveMenu::validate(engine::Validation& v) {
    if (!driverHasPhase(*this, PhaseType::InteractiveMenu)) return;
    if (!UiElement) v.fail("UiElement", "the menu shown during the phase is not set");
    if (!submitButton) v.fail("submitButton", "the menu's submit button is not set");
}

void InteractiveMenu::StartInteractiveMenu() {
    if (UiElement) UiElement->setActive(true);
    results.assign(choices.size(), false);
    if (QuizStarting) return;
    QuizStarting = true;
    startRoutine(choiceSequence());
}

engine::Routine InteractiveMenu::choiceSequence() {
    for (currentQuestion = 0; currentQuestion < static_cast<int>(choices.size()); ++currentQuestion) {
        const int index = currentQuestion;
        std::shared_ptr<Question> question = choices[static_cast<std::size_t>(index)].question;
        if (!question) {
            world().log().error("InteractiveMenu: choice " + std::to_string(index) + " has no question");
            continue;
        }
        question->isCompleted = false;
        for (auto& b : ansButtons) {
            if (!b) continue;
            b->colors.normalColor = correctColor;
            if (engine::Image* m = markImage(b.get())) m->color = defaultColor;
        }
        SetQuestion(question, index);
        // A plain pointer, kept alive by question: an owning capture written inside the co_await was
        // destroyed twice by GCC 12 and released the shared question one time too many.
        auto answered = [q = question.get()] { return q->isCompleted; };
        co_await engine::until(answered);
        if (index >= static_cast<int>(choices.size())) break;
        PlayerChoices& choice = choices[static_cast<std::size_t>(index)];
        if (choice.runOnComplete) {
            if (UiElement) UiElement->setActive(false);
            choice.onComplete.invoke();
            const bool passed =
                index < static_cast<int>(results.size()) && results[static_cast<std::size_t>(index)];
            if (passed)
                choice.onSuccess.invoke();
            else
                choice.onFail.invoke();
        }
    }
    if (UiElement) UiElement->setActive(false);
    QuizStarting = false;
    if (DynamicScript) DynamicScript->StartNextPhase();
}

void InteractiveMenu::reEnableUI() {
    if (UiElement) UiElement->setActive(true);
}

void InteractiveMenu::SetQuestion(std::shared_ptr<Question> question, int curr) {
    if (!question) return;
    if (Title) Title->setText(applyLineBreaks(question->questionText));
    if (ButtonBehavior::GetButtonBehavior(submitButton.get())) {
        // Only this choice's submit: an earlier choice's would complete it again.
        submitButton->onClick.removeAllListeners();
        std::weak_ptr<Question> q = question;
        submitButton->onClick.add(*this, [this, q, curr] { SelectSubmit(q.lock(), curr); });
    }
    SetSubmitButton(false);
    for (std::size_t i = 0; i < ansButtons.size(); ++i) {
        engine::Button* button = ansButtons[i].get();
        if (!button) continue;
        if (i >= question->answers.size()) {
            button->sceneObject().setActive(false);
            continue;
        }
        Answer& answer = question->answers[i];
        answer.isSelected = false;
        button->sceneObject().setActive(true);
        if (auto* label = button->getComponentInChildren<engine::Text>(true))
            label->setText(answer.answerText);
        if (engine::Image* icon = nthImage(button, 2)) icon->setEnabled(false);
        mark(static_cast<int>(i), normalColor());
        ButtonBehavior::GetButtonBehavior(button);
        button->onClick.removeAllListeners();
        std::weak_ptr<Question> q = question;
        const int pos = static_cast<int>(i);
        button->onClick.add(*this, [this, q, pos] { SetAnswerResponse(q.lock(), pos); });
    }
}

void InteractiveMenu::SetAnswerResponse(std::shared_ptr<Question> question, int buttonPos) {
    if (!question || buttonPos < 0 || buttonPos >= static_cast<int>(question->answers.size())) return;
    Answer& answer = question->answers[static_cast<std::size_t>(buttonPos)];
    const bool interactive = question->panelToUse == Question::panelType::interactiveImage;
    if (!question->hasMultipleCorrect) {
        for (std::size_t i = 0; i < question->answers.size() && i < ansButtons.size(); ++i) {
            question->answers[i].isSelected = false;
            mark(static_cast<int>(i), normalColor());
        }
        answer.isSelected = true;
        mark(buttonPos, correctColor);
        SetSubmitButton(true);
        return;
    }
    answer.isSelected = !answer.isSelected;
    if (!interactive) mark(buttonPos, answer.isSelected ? correctColor : normalColor());
    if (question->questionType == Question::QuestionType::Subjective) {
        SetSubmitButton(HasAnySelected(*question));
    } else {
        if (!answer.isSelected) mark(buttonPos, normalColor());
        SetSubmitButton(true);
    }
}

void InteractiveMenu::SelectSubmit(std::shared_ptr<Question> question, int questionIndex) {
    if (!question) return;
    const bool passed = HasAllCorrectSelected(*question);
    if (questionIndex >= 0 && questionIndex < static_cast<int>(results.size()))
        results[static_cast<std::size_t>(questionIndex)] = passed;
    if (DynamicScript && scenarioController)
        DynamicScript->PlaySound(passed ? scenarioController->correctSound : scenarioController->tickSound);
    question->isCompleted = true;
}

void InteractiveMenu::SetSubmitButton(bool value) {
    setSubmitEnabled(submitButton.get(), value, normalColor());
}

bool InteractiveMenu::HasAnySelected(const Question& question) {
    return anySelected(question);
}

bool InteractiveMenu::HasAllCorrectSelected(const Question& question) {
    return allCorrectSelected(question);
}

void InteractiveMenu::mark(int pos, const engine::Color& color) {
    if (pos < 0 || pos >= static_cast<int>(ansButtons.size())) return;
    if (engine::Image* m = markImage(ansButtons[static_cast<std::size_t>(pos)].get())) m->color = color;
}

engine::Color InteractiveMenu::normalColor() const {
    return scenarioController ? scenarioController->defaultButtonColor : defaultColor;
}
