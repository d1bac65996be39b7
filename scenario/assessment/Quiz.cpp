/*
 * Runs a quiz as a coroutine that walks the question list, shows each question on a fitting panel,
 * waits for a submitted answer and then opens the result screen. Panels, labels and buttons are
 * gathered by child position one frame after start, and StartQuiz relies on that having happened.
 * For each question choosePanel sets the current panel fields, SetQuestion fills them and wires
 * the buttons, and the submit listener sets isCompleted, which the coroutine is waiting for.
 * Results go into the report's questionsTaken at index currentQuestion. QuizPhase separately hides
 * video and timer objects and shows the quiz panel.
 */
#include "scenario/assessment/Quiz.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "interaction/fades/Fader.h"
#include "library/ui/ButtonBehavior.h"
#include "media/video/VideoClip.h"
#include "platform/PlatformId.h"
#include "scenario/assessment/AnswerButtons.h"
#include "scenario/assessment/AssessmentHooks.h"
#include "scenario/assessment/QuizReport.h"
#include "scenario/core/ModulePhase.h"
#include "scenario/core/PhaseHelpers.h"
#include "scenario/core/PhaseHost.h"
#include "scenario/core/ScenarioController.h"
#include "scenario/core/ScenarioTimer.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <string_view>
#include <utility>

namespace {

// Panels are read by child position: 2 is the question label, 3 holds the answer buttons and 4 is
// the submit button, so reordering a panel's children in the scene breaks the lookup. Label is
// TextMesh for world-space panels and Text for screen-space ones. A null panel empties the button
// list but leaves label and submit as they were.
template <class Label>
void collectPanel(engine::SceneObject* panel, engine::Ref<Label>& label,
                  std::vector<engine::Ref<engine::Button>>& buttons, engine::Ref<engine::Button>& submit) {
    buttons.clear();
    if (!panel) return;
    if (engine::SceneObject* l = panel->child(2)) label = l->getComponent<Label>();
    if (engine::SceneObject* holder = panel->child(3))
        for (engine::Button* b : holder->getComponentsInChildren<engine::Button>())
            buttons.emplace_back(b);
    if (engine::SceneObject* s = panel->child(4)) submit = s->getComponent<engine::Button>();
}

engine::SceneObject* childOf(const engine::Ref<engine::SceneObject>& parent, int i) {
    return parent ? parent->child(i) : nullptr;
}

// Answers with these texts refer to their neighbours, so their order is kept.
bool keepsAnswerOrder(const Question& question) {
    // The match is exact, including case and punctuation: "All of the above" keeps the order,
    // while "All of the above." with a full stop does not.
    static constexpr std::array<std::string_view, 4> kFixed = {"all of the above", "All of the above",
                                                               "None of the above", "none of the above"};
    return std::any_of(question.answers.begin(), question.answers.end(), [](const Answer& a) {
        return std::find(kFixed.begin(), kFixed.end(), a.answerText) != kFixed.end();
    });
}

} // namespace

void Quiz::describe(engine::TypeBuilder<Quiz>& t) {
    t.base<engine::Component>();
    t.field("correctColor", &Quiz::correctColor);
    t.field("wrongColor", &Quiz::wrongColor);
    t.field("defaultColor", &Quiz::defaultColor);
    t.field("isWebGL", &Quiz::isWebGL);
    t.field("usingStaticQuizPosition", &Quiz::usingStaticQuizPosition);
    t.field("staticQuizPosition", &Quiz::staticQuizPosition);
    t.field("DynamicScript", &Quiz::DynamicScript);
    t.field("randomQuestions", &Quiz::randomQuestions);
    t.field("worldCanvas", &Quiz::worldCanvas);
    t.field("uiScaler", &Quiz::uiScaler);
    t.field("SS_Canvas", &Quiz::SS_Canvas);
    t.field("QuizReportScreen", &Quiz::QuizReportScreen);
    t.field("SS_QuizReportScreen", &Quiz::SS_QuizReportScreen);
    t.field("quizCanvas", &Quiz::quizCanvas);
    t.field("Quiz6Answers", &Quiz::Quiz6Answers);
    t.field("Quiz12Answers", &Quiz::Quiz12Answers);
    t.field("quizWithImage", &Quiz::quizWithImage);
    t.field("SS_Quiz6Answers", &Quiz::SS_Quiz6Answers);
    t.field("SS_Quiz12Answers", &Quiz::SS_Quiz12Answers);
    t.field("SS_quizWithImage", &Quiz::SS_quizWithImage);
    t.field("questionText", &Quiz::questionText);
    t.field("SixQuestionText", &Quiz::SixQuestionText);
    t.field("TwelveQuestionText", &Quiz::TwelveQuestionText);
    t.field("imageQuestionText", &Quiz::imageQuestionText);
    t.field("SS_QuestionTest", &Quiz::SS_QuestionTest);
    t.field("SS_SixQuestionText", &Quiz::SS_SixQuestionText);
    t.field("SS_TwelveQuestionText", &Quiz::SS_TwelveQuestionText);
    t.field("SS_imageQuestionText", &Quiz::SS_imageQuestionText);
    t.field("ansButtons", &Quiz::ansButtons);
    t.field("SixAnsButtons", &Quiz::SixAnsButtons);
    t.field("TwelveAnsButton", &Quiz::TwelveAnsButton);
    t.field("imageAnswerButtons", &Quiz::imageAnswerButtons);
    t.field("SS_SixAnsButtons", &Quiz::SS_SixAnsButtons);
    t.field("SS_TwelveAnsButton", &Quiz::SS_TwelveAnsButton);
    t.field("SS_imageAnswerButtons", &Quiz::SS_imageAnswerButtons);
    t.field("submitButton", &Quiz::submitButton);
    t.field("SixSubmit", &Quiz::SixSubmit);
    t.field("TwelveSubmit", &Quiz::TwelveSubmit);
    t.field("imageSubmit", &Quiz::imageSubmit);
    t.field("SS_SixSubmit", &Quiz::SS_SixSubmit);
    t.field("SS_TwelveSubmit", &Quiz::SS_TwelveSubmit);
    t.field("SS_imageSubmit", &Quiz::SS_imageSubmit);
    t.field("QuizStarting", &Quiz::QuizStarting);
    t.field("answerCoolDown", &Quiz::answerCoolDown);
    t.field("currentQuestion", &Quiz::currentQuestion);
    t.field("quizReportScript", &Quiz::quizReportScript);
    t.field("questions", &Quiz::questions);
    t.field("OnQuestionsComplete", &Quiz::OnQuestionsComplete);
    t.field("scenarioController", &Quiz::scenarioController);
    t.op("StartQuiz", &Quiz::StartQuiz);
    t.op("SetSubmitButton", &Quiz::SetSubmitButton);
    t.op("RandomizeQuestionOrder", &Quiz::RandomizeQuestionOrder);
}

void Quiz::start() {
    // Replaces any host already set on the field with the one on this component's own object. It
    // may be null, so later uses check it.
    DynamicScript = getComponent<PhaseHost>();
    startRoutine(collectScreens());
}

// The check asks the platform which canvas is needed, whereas the running quiz goes by the isWebGL
// field, so the two must agree for the right canvas to be checked.
void Quiz::validate(engine::Validation& v) {
    if (!driverHasPhase(*this, PhaseType::Quiz)) return;
    if (platformId(world()) == "WebGL") {
        if (!SS_Canvas) v.fail("SS_Canvas", "the browser build's question panels are its children");
    } else {
        if (!uiScaler) v.fail("uiScaler", "the world-space question panels are its children");
        if (!worldCanvas) v.fail("worldCanvas", "shown question panels are placed under it");
    }
}

engine::Routine Quiz::collectScreens() {
    // Until this frame has passed, the panel fields hold only what was set on them before, so a
    // StartQuiz call made earlier would not see the panels found below.
    co_await engine::nextFrame();
    // The assignments overwrite the fields even when a canvas is unset, so a panel assigned
    // directly is then replaced by null. Both canvases must keep the same child order: six
    // answers, twelve answers, report screen, image panel.
    SS_Quiz6Answers = childOf(SS_Canvas, 0);
    SS_Quiz12Answers = childOf(SS_Canvas, 1);
    SS_QuizReportScreen = childOf(SS_Canvas, 2);
    SS_quizWithImage = childOf(SS_Canvas, 3);
    Quiz6Answers = childOf(uiScaler, 0);
    Quiz12Answers = childOf(uiScaler, 1);
    QuizReportScreen = childOf(uiScaler, 2);
    quizWithImage = childOf(uiScaler, 3);
    collectPanel(Quiz6Answers.get(), SixQuestionText, SixAnsButtons, SixSubmit);
    collectPanel(Quiz12Answers.get(), TwelveQuestionText, TwelveAnsButton, TwelveSubmit);
    collectPanel(quizWithImage.get(), imageQuestionText, imageAnswerButtons, imageSubmit);
    collectPanel(SS_Quiz6Answers.get(), SS_SixQuestionText, SS_SixAnsButtons, SS_SixSubmit);
    collectPanel(SS_Quiz12Answers.get(), SS_TwelveQuestionText, SS_TwelveAnsButton, SS_TwelveSubmit);
    collectPanel(SS_quizWithImage.get(), SS_imageQuestionText, SS_imageAnswerButtons, SS_imageSubmit);
}

void Quiz::StartQuiz() {
    // A second start while a quiz runs would reorder the questions under the running index.
    if (QuizStarting) return;
    // Shuffling comes first so that the report slots, which follow list order, match the order in
    // which the questions are shown.
    if (randomQuestions) RandomizeQuestionOrder();
    // The browser build redirects QuizReportScreen to the screen-space one, and both the report
    // lookup below and the final display in PromptQuestions follow it.
    if (isWebGL) QuizReportScreen = SS_QuizReportScreen;
    quizReportScript = QuizReportScreen ? QuizReportScreen->getComponent<QuizReport>() : nullptr;
    QuizStarting = true;
    scenarioController = world().findFirst<ScenarioController>();
    startRoutine(PromptQuestions());
}

engine::Routine Quiz::PromptQuestions() {
    // One blank slot per question wipes the results of an earlier run and fixes the index: the
    // result of questions[i] is kept in questionsTaken[i]. Without a report component the quiz
    // still runs, but its results are dropped.
    if (QuizReport* report = quizReportScript.get())
        report->questionsTaken.assign(questions.size(), QuizReportItem{});
    for (currentQuestion = 0; currentQuestion < static_cast<int>(questions.size()); ++currentQuestion) {
        // This copy keeps the question alive across the wait below, because the button listeners
        // hold only weak pointers.
        std::shared_ptr<Question> question = questions[static_cast<std::size_t>(currentQuestion)];
        // A null question is skipped, but its blank slot stays, so the indexes of later questions
        // do not shift.
        if (!question) {
            world().log().error("Quiz: question " + std::to_string(currentQuestion) + " is not set");
            continue;
        }
        // A question answered in an earlier run would still be marked complete, and the wait would
        // end at once.
        question->isCompleted = false;
        // Must come before choosePanel, which overwrites quizCanvas; otherwise the previous panel
        // would stay visible when the next question uses another one.
        if (quizCanvas) quizCanvas->setActive(false);
        choosePanel(*question);
        engine::SceneObject* panel = quizCanvas.get();
        if (!panel) {
            world().log().error("Quiz: no panel for question " + std::to_string(currentQuestion));
            continue;
        }
        panel->setActive(true);
        if (!isWebGL) placePanel(*panel, false);
        for (auto& b : ansButtons) {
            if (!b) continue;
            b->colors.normalColor = correctColor;
            if (engine::Image* mark = markImage(b.get())) mark->color = defaultColor;
        }
        SetQuestion(question);
        panel->setActive(false);
        panel->setActive(true);
        // A plain pointer, kept alive by question: an owning capture written inside the co_await was
        // destroyed twice by GCC 12 and released the shared question one time too many.
        auto answered = [q = question.get()] { return q->isCompleted; };
        co_await engine::until(answered);
        // The answered world-space panel goes back under the host's holder while still active; the
        // next pass or the code after the loop hides it.
        if (!isWebGL && quizCanvas) {
            if (engine::SceneObject* holder = DynamicScript ? DynamicScript->GetPanelHolder() : nullptr)
                quizCanvas->setParent(holder, true);
        }
    }
    if (quizCanvas) {
        quizCanvas->setActive(false);
        if (!isWebGL && scenarioController && scenarioController->uIParent)
            quizCanvas->setParent(scenarioController->uIParent.get(), true);
    }
    QuizStarting = false;
    OnQuestionsComplete.invoke();
    if (engine::SceneObject* screen = QuizReportScreen.get()) {
        // The report fills its first page when it is enabled, so the screen is switched on only
        // after the last result is in.
        if (!isWebGL) placePanel(*screen, true);
        screen->setActive(true);
    }
    reportScore();
}

// Sets panel, answer buttons, submit button and label together, since later steps use them as one
// set. The two branches choose differently: in world space panelToUse decides, while on screen an
// AssociatedImage wins. A twelveAnswer question with an image therefore gets the twelve-answer
// panel in world space but the image panel on screen.
void Quiz::choosePanel(const Question& question) {
    using PT = Question::panelType;
    engine::SceneObject* picture = nullptr;
    if (!isWebGL || question.useWorldSpaceInWebGL) {
        screenSpaceInUse_ = false;
        if (question.panelToUse == PT::twelveAnswer) {
            // ansButtons is a copy of the panel's list, so SetQuestion can clear and refill it
            // without damaging the list kept for later questions.
            quizCanvas = Quiz12Answers, ansButtons = TwelveAnsButton, submitButton = TwelveSubmit;
            questionText = TwelveQuestionText;
        } else if (question.panelToUse == PT::withImage) {
            quizCanvas = quizWithImage, ansButtons = imageAnswerButtons, submitButton = imageSubmit;
            questionText = imageQuestionText;
            picture = quizWithImage.get();
        } else {
            quizCanvas = Quiz6Answers, ansButtons = SixAnsButtons, submitButton = SixSubmit;
            questionText = SixQuestionText;
        }
    } else {
        // SetQuestion reads this flag to choose between the Text and TextMesh labels, so it must
        // change together with the panel.
        screenSpaceInUse_ = true;
        if (question.AssociatedImage) {
            quizCanvas = SS_quizWithImage, ansButtons = SS_imageAnswerButtons, submitButton = SS_imageSubmit;
            SS_QuestionTest = SS_imageQuestionText;
            picture = SS_quizWithImage.get();
        } else if (question.panelToUse == PT::twelveAnswer) {
            quizCanvas = SS_Quiz12Answers, ansButtons = SS_TwelveAnsButton, submitButton = SS_TwelveSubmit;
            SS_QuestionTest = SS_TwelveQuestionText;
        } else {
            quizCanvas = SS_Quiz6Answers, ansButtons = SS_SixAnsButtons, submitButton = SS_SixSubmit;
            SS_QuestionTest = SS_SixQuestionText;
        }
        if (DynamicScript) DynamicScript->DisableClickDrag();
    }
    // The sprite is assigned even when the question has no image, so an earlier question's picture
    // does not stay on the panel.
    if (picture)
        if (engine::SceneObject* holder = picture->findChild("PlaceHolderImage"))
            if (auto* image = holder->getComponent<engine::Image>()) image->sprite = question.AssociatedImage;
}

// With dontMovePanel set, the panel goes to the phase's panelLocation if there is one; an enabled
// static position then overrides this for questions, but not for the result screen. Without
// dontMovePanel, or without a phase, the panel is first placed before the trainee, and an enabled
// static position overrides that for questions and results alike.
void Quiz::placePanel(engine::SceneObject& panel, bool isResultScreen) {
    PhaseHost* driver = DynamicScript.get();
    const ModulePhase* phase = driver ? driver->GetCurrentPhase() : nullptr;
    engine::Transform* canvas = transformOf(worldCanvas.get());
    bool useStatic = usingStaticQuizPosition && staticQuizPosition;
    if (phase && phase->dontMovePanel) {
        if (canvas) panel.transform().setParent(canvas, true);
        if (engine::SceneObject* place = phase->panelLocation.get())
            panel.transform().setPositionAndRotation(place->transform().position(),
                                                     place->transform().rotation());
        useStatic = useStatic && !isResultScreen;
    } else {
        placeBeforeTrainee(panel, canvas, driver ? driver->GetPlayerPosition() : nullptr);
    }
    if (useStatic)
        panel.transform().setPositionAndRotation(staticQuizPosition->transform().position(),
                                                 staticQuizPosition->transform().rotation());
}

// Fills the current panel, prepares the report slot and rewires the buttons. It must follow
// choosePanel for the same question, since it writes to whatever panel fields are set, and
// currentQuestion must already be this question's index.
void Quiz::SetQuestion(std::shared_ptr<Question> question) {
    if (!question) return;
    const std::string shownText = applyLineBreaks(question->questionText);
    if (screenSpaceInUse_) {
        if (SS_QuestionTest) SS_QuestionTest->setText(shownText);
    } else if (questionText) {
        questionText->text = shownText;
    }
    interactiveInUse_ = question->panelToUse == Question::panelType::interactiveImage;
    // The earlier picture is destroyed first so that copies do not pile up. The new copy's buttons
    // replace the panel's in ansButtons, and their order in the copy decides which answer each one
    // stands for.
    if (interactiveInUse_ && quizCanvas) {
        if (engine::SceneObject* holder = quizCanvas->findChild("PlaceHolderImage")) {
            if (engine::SceneObject* old = holder->child(0)) world().destroy(*old);
            ansButtons.clear();
            if (question->interactiveImagePrefab)
                if (engine::SceneObject* copy =
                        engine::instantiate(world(), *question->interactiveImagePrefab, holder))
                    for (engine::Button* b : copy->getComponentsInChildren<engine::Button>(true))
                        ansButtons.emplace_back(b);
        }
    }

    QuizReport* report = quizReportScript.get();
    // Writes go to a throwaway item when there is no report or the index lies outside it, so the
    // code below needs no further checks. The reference stays valid because questionsTaken is not
    // resized here.
    QuizReportItem scratch;
    QuizReportItem& item =
        report && currentQuestion >= 0 && currentQuestion < static_cast<int>(report->questionsTaken.size())
            ? report->questionsTaken[static_cast<std::size_t>(currentQuestion)]
            : scratch;
    const bool concrete = question->questionType == Question::QuestionType::Concrete;
    item.questionText = shownText;
    // Six slots are made up front and filled below in answer order; a seventh correct answer is
    // not recorded. A non-empty list also makes the report offer its list page for this question.
    if (concrete && question->hasMultipleCorrect) item.multipleAnswers.assign(6, std::string());
    if (!concrete) item.answerText = "The answer was subjective.";
    for (const Answer& a : question->answers)
        if (a.icon && a.isCorrect) {
            item.image = a.icon;
            break;
        }

    if (ButtonBehavior::GetButtonBehavior(submitButton.get())) {
        // Only this question's submit: an earlier question's would complete it twice.
        submitButton->onClick.removeAllListeners();
        // The listener holds the question weakly, so it cannot keep it alive; once the question is
        // gone, lock gives null and SelectSubmit does nothing.
        std::weak_ptr<Question> q = question;
        submitButton->onClick.add(*this, [this, q] { SelectSubmit(q.lock()); });
    }
    SetSubmitButton(false);

    const engine::Color normal = scenarioController ? scenarioController->defaultButtonColor : defaultColor;
    std::size_t filled = 0;
    // Buttons and answers are paired by index: with six buttons and four answers, buttons 4 and 5
    // are hidden. Answers past the last button are neither shown nor recorded, so a panel needs at
    // least as many buttons as the question has answers.
    for (std::size_t j = 0; j < ansButtons.size(); ++j) {
        engine::Button* button = ansButtons[j].get();
        if (!button) continue;
        if (j >= question->answers.size()) {
            button->sceneObject().setActive(false);
            continue;
        }
        Answer& answer = question->answers[j];
        if (concrete && answer.isCorrect) {
            if (question->hasMultipleCorrect) {
                if (filled < item.multipleAnswers.size()) item.multipleAnswers[filled++] = answer.answerText;
            } else {
                item.answerText = answer.answerText;
            }
        }
        // Selections left from an earlier run are cleared, or HasAnySelected would count them.
        answer.isSelected = false;
        button->sceneObject().setActive(true);
        if (screenSpaceInUse_) {
            if (auto* label = button->getComponentInChildren<engine::Text>(true))
                label->setText(answer.answerText);
        } else if (!interactiveInUse_) {
            if (auto* label = button->getComponentInChildren<engine::TextMesh>(true))
                label->text = answer.answerText;
        }
        // An answer without an icon hides the image, since the same buttons serve other questions;
        // on an interactive picture the image is left as it is.
        if (engine::Image* icon = nthImage(button, 2)) {
            if (answer.icon) {
                icon->sprite = answer.icon;
                icon->setEnabled(true);
            } else if (!interactiveInUse_) {
                icon->setEnabled(false);
            }
        }
        if (!interactiveInUse_)
            if (engine::Image* mark = markImage(button)) mark->color = normal;
        ButtonBehavior::GetButtonBehavior(button);
        // Buttons are reused from question to question, so old listeners go first; otherwise one
        // press would also answer for an earlier question.
        button->onClick.removeAllListeners();
        std::weak_ptr<Question> q = question;
        const int pos = static_cast<int>(j);
        button->onClick.add(*this, [this, q, pos] { SetAnswerResponse(q.lock(), pos); });
    }
}

// Records the pick at once rather than on submit, so gotRight follows each change and holds the
// result of the last press when the question is submitted.
void Quiz::SetAnswerResponse(std::shared_ptr<Question> question, int buttonPos) {
    if (!question || buttonPos < 0 || buttonPos >= static_cast<int>(question->answers.size())) return;
    answerCoolDown = true;
    // Restarting the timer keeps the flag up for half a second after the latest press: presses at
    // 0 s and 0.3 s clear it at 0.8 s, not at 0.5 s.
    stopRoutine(coolDown_);
    coolDown_ = startRoutine(coolDown());

    QuizReport* report = quizReportScript.get();
    QuizReportItem scratch;
    QuizReportItem& item =
        report && currentQuestion >= 0 && currentQuestion < static_cast<int>(report->questionsTaken.size())
            ? report->questionsTaken[static_cast<std::size_t>(currentQuestion)]
            : scratch;
    Answer& answer = question->answers[static_cast<std::size_t>(buttonPos)];
    // Single choice clears every answer before setting the pressed one, so pressing the chosen
    // answer again leaves it selected. gotRight comes straight from isCorrect, for subjective
    // questions too.
    if (!question->hasMultipleCorrect) {
        for (std::size_t i = 0; i < question->answers.size(); ++i) {
            question->answers[i].isSelected = false;
            markAnswer(*question, static_cast<int>(i), false);
        }
        answer.isSelected = true;
        markAnswer(*question, buttonPos, true);
        item.gotRight = answer.isCorrect;
        SetSubmitButton(true);
    } else if (question->questionType == Question::QuestionType::Subjective) {
        // A subjective question with several choices counts as right whatever is picked; submit is
        // offered only while something is selected.
        answer.isSelected = !answer.isSelected;
        markAnswer(*question, buttonPos, answer.isSelected);
        SetSubmitButton(HasAnySelected(*question));
        item.gotRight = true;
    } else {
        answer.isSelected = !answer.isSelected;
        markAnswer(*question, buttonPos, answer.isSelected);
        // Recomputed over the whole question, since one toggle can change the result either way.
        // Submit stays enabled even when everything is deselected; SelectSubmit turns an empty
        // choice away.
        item.gotRight = HasAllCorrectSelected(*question);
        SetSubmitButton(true);
    }
}

// correctColor marks a selected answer here, whether it is right or wrong. Positions without a
// button are ignored, because SetAnswerResponse loops over the answers, which may outnumber the
// buttons.
void Quiz::markAnswer(const Question& question, int pos, bool selected) {
    if (pos < 0 || pos >= static_cast<int>(ansButtons.size())) return;
    engine::Button* button = ansButtons[static_cast<std::size_t>(pos)].get();
    if (!button) return;
    const engine::Color normal = scenarioController ? scenarioController->defaultButtonColor : defaultColor;
    if (interactiveInUse_) {
        if (!question.hasMultipleCorrect) {
            if (engine::Image* marker = nthImage(button, 0)) marker->setEnabled(selected);
        } else if (question.questionType == Question::QuestionType::Concrete && !selected) {
            if (engine::Image* mark = markImage(button)) mark->color = normal;
        }
        return;
    }
    if (engine::Image* mark = markImage(button)) mark->color = selected ? correctColor : normal;
}

engine::Routine Quiz::coolDown() {
    co_await engine::wait(0.5f);
    answerCoolDown = false;
}

// Sets the flag that PromptQuestions waits on. An empty selection is refused here whatever the
// state of the submit button. Without a scenario controller the question still completes, just
// without a sound.
void Quiz::SelectSubmit(std::shared_ptr<Question> question) {
    if (!question || !HasAnySelected(*question)) return;
    if (ScenarioController* context = scenarioController.get())
        context->PlaySound(HasAllCorrectSelected(*question) ? context->correctSound : context->tickSound);
    question->isCompleted = true;
}

void Quiz::SetSubmitButton(bool value) {
    setSubmitEnabled(submitButton.get(), value,
                     scenarioController ? scenarioController->defaultButtonColor : defaultColor);
}

bool Quiz::HasAnySelected(const Question& question) {
    return anySelected(question);
}

bool Quiz::HasAllCorrectSelected(const Question& question) {
    return exactlyCorrectSelected(question);
}

void Quiz::RandomizeQuestionOrder() {
    const int n = static_cast<int>(questions.size());
    // With a single question the redraw loop below could never find a different index and would
    // not end.
    if (n < 2) return;
    engine::Random& random = world().random();
    for (int i = 0; i < n; ++i) {
        RandomizeAnswerOrder(questions[static_cast<std::size_t>(i)]);
        int c = random.range(0, n);
        while (c == i)
            c = random.range(0, n);
        std::swap(questions[static_cast<std::size_t>(i)], questions[static_cast<std::size_t>(c)]);
    }
}

// Shuffles in place and returns the same pointer, null included. Whole Answer records are swapped,
// so text, icon and isCorrect stay together. It must run before SetQuestion, whose listeners store
// answer positions.
std::shared_ptr<Question> Quiz::RandomizeAnswerOrder(std::shared_ptr<Question> question) {
    if (!question || keepsAnswerOrder(*question)) return question;
    const int m = static_cast<int>(question->answers.size());
    if (m < 2) return question;
    engine::Random& random = world().random();
    for (int k = 0; k < m; ++k) {
        int d = random.range(0, m);
        while (d == k)
            d = random.range(0, m);
        std::swap(question->answers[static_cast<std::size_t>(k)],
                  question->answers[static_cast<std::size_t>(d)]);
    }
    return question;
}

// The total is the length of the question list, so questions skipped as null or for want of a
// panel still count as asked. Without a report component the number right is 0.
void Quiz::reportScore() {
    QuizScoreReceiver* reporter = world().findFirst<QuizScoreReceiver>();
    if (!reporter) return;
    QuizReport* report = quizReportScript.get();
    const int asked = static_cast<int>(questions.size());
    const int right =
        report ? static_cast<int>(std::count_if(report->questionsTaken.begin(), report->questionsTaken.end(),
                                                [](const QuizReportItem& i) { return i.gotRight; }))
               : 0;
    reporter->SetQuizCounts(asked, right);
    // The reporter sends the counts later; the handover itself is worth a developer line.
    world().log().info(fmt::format("Quiz counts for the reporter: {} questions, {} right", asked, right));
}

void QuizPhase::describe(engine::TypeBuilder<QuizPhase>& t) {
    t.base<engine::Component>();
    t.field("screen", &QuizPhase::screen);
    t.field("videoPlaybackMenu", &QuizPhase::videoPlaybackMenu);
    t.field("vidPlayer", &QuizPhase::vidPlayer);
    t.field("hazardBackgroundStill", &QuizPhase::hazardBackgroundStill);
    t.field("hazardItemStill", &QuizPhase::hazardItemStill);
    t.field("introVid", &QuizPhase::introVid);
    t.field("outroVid", &QuizPhase::outroVid);
    t.field("timer", &QuizPhase::timer);
    t.field("timerPanel", &QuizPhase::timerPanel);
    t.field("quizPanel", &QuizPhase::quizPanel);
    t.field("fader", &QuizPhase::fader);
    t.field("vidName", &QuizPhase::vidName);
    t.op("StartQuizPhase", &QuizPhase::StartQuizPhase);
}

// Looks up the video player and timer afresh, replacing any references set on those fields, and
// copes with either being absent. It makes the quiz panel visible but does not start the
// questions: StartQuiz is a separate call.
void QuizPhase::StartQuizPhase() {
    vidPlayer = world().findFirst<engine::VideoPlayer>();
    if (vidPlayer) vidPlayer->stop();
    for (auto* o : {hazardBackgroundStill.get(), hazardItemStill.get(), screen.get()})
        if (o) o->setActive(false);
    timer = world().findFirst<ScenarioTimer>();
    if (timer) timer->sceneObject().setActive(false);
    if (timerPanel) timerPanel->setActive(false);
    if (quizPanel) quizPanel->setActive(true);
}
