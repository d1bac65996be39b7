/*
 * Quiz owns the questions and the state of a run, while QuizPhase only switches scene objects on
 * and off. Quiz keeps one set of panel, label, answer buttons and submit button for each panel
 * kind. It also keeps a current set (quizCanvas, questionText or SS_QuestionTest, ansButtons,
 * submitButton), which is copied from one of those for each question. Panel fields beginning with
 * SS_ belong to the screen-space canvas, and their namesakes without it to the world-space one.
 */
#pragma once
// The quiz runner of a quiz phase: shows the phase's questions one at a time on the panel that
// suits each, takes answers by gaze, laser or mouse, records each result for the report screen and
// hands the counts to the learning-management reporter. QuizPhase readies the screen for the quiz
// at the end of a video module.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "scenario/core/QuizRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class Canvas;
class SceneObject;
class Text;
class TextMesh;
class VideoPlayer;
} // namespace engine

class Fader;
class PhaseHost;
class QuizReport;
class ScenarioController;
class ScenarioTimer;
struct VideoClip;

class Quiz : public engine::Component {
public:
    // Highlights a selected answer, right or wrong, so it says nothing about correctness.
    engine::Color correctColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color wrongColor{1.0f, 0.0f, 0.0f, 1.0f};
    // Used for unselected answers when there is no scenario controller to supply its
    // defaultButtonColor.
    engine::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Selects the screen-space panels, apart from questions that set useWorldSpaceInWebGL, and
    // keeps the quiz from moving or reparenting panels.
    bool isWebGL = false;
    bool usingStaticQuizPosition = false;
    engine::Ref<engine::SceneObject> staticQuizPosition;
    engine::Ref<PhaseHost> DynamicScript;
    bool randomQuestions = false;
    engine::Ref<engine::Canvas> worldCanvas;
    engine::Ref<engine::SceneObject> uiScaler;
    engine::Ref<engine::SceneObject> SS_Canvas;
    engine::Ref<engine::SceneObject> QuizReportScreen;
    engine::Ref<engine::SceneObject> SS_QuizReportScreen;
    engine::Ref<engine::SceneObject> quizCanvas;
    engine::Ref<engine::SceneObject> Quiz6Answers;
    engine::Ref<engine::SceneObject> Quiz12Answers;
    engine::Ref<engine::SceneObject> quizWithImage;
    engine::Ref<engine::SceneObject> SS_Quiz6Answers;
    engine::Ref<engine::SceneObject> SS_Quiz12Answers;
    engine::Ref<engine::SceneObject> SS_quizWithImage;
    engine::Ref<engine::TextMesh> questionText;
    engine::Ref<engine::TextMesh> SixQuestionText;
    engine::Ref<engine::TextMesh> TwelveQuestionText;
    engine::Ref<engine::TextMesh> imageQuestionText;
    engine::Ref<engine::Text> SS_QuestionTest;
    engine::Ref<engine::Text> SS_SixQuestionText;
    engine::Ref<engine::Text> SS_TwelveQuestionText;
    engine::Ref<engine::Text> SS_imageQuestionText;
    // Copied from the current panel's list, or taken from the interactive picture; index i stands
    // for answers[i] of the question shown.
    std::vector<engine::Ref<engine::Button>> ansButtons;
    std::vector<engine::Ref<engine::Button>> SixAnsButtons;
    std::vector<engine::Ref<engine::Button>> TwelveAnsButton;
    std::vector<engine::Ref<engine::Button>> imageAnswerButtons;
    std::vector<engine::Ref<engine::Button>> SS_SixAnsButtons;
    std::vector<engine::Ref<engine::Button>> SS_TwelveAnsButton;
    std::vector<engine::Ref<engine::Button>> SS_imageAnswerButtons;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Button> SixSubmit;
    engine::Ref<engine::Button> TwelveSubmit;
    engine::Ref<engine::Button> imageSubmit;
    engine::Ref<engine::Button> SS_SixSubmit;
    engine::Ref<engine::Button> SS_TwelveSubmit;
    engine::Ref<engine::Button> SS_imageSubmit;
    // True from StartQuiz until the question loop has finished; StartQuiz ignores calls in the
    // meantime.
    bool QuizStarting = false;
    bool answerCoolDown = false;
    // Index into both questions and the report's questionsTaken while a quiz runs; it equals
    // questions.size() once the loop has finished.
    int currentQuestion = 0;
    engine::Ref<QuizReport> quizReportScript;
    // Entries may be null and are then skipped. The quiz writes isSelected and isCompleted into
    // these shared objects, so that state outlives a run until the question is shown again.
    std::vector<std::shared_ptr<Question>> questions;
    engine::SceneEvent<> OnQuestionsComplete;
    engine::Ref<ScenarioController> scenarioController;

    void StartQuiz();
    void SetQuestion(std::shared_ptr<Question> question);
    // buttonPos is an index into the question's answers; a null question or a position out of
    // range is ignored.
    void SetAnswerResponse(std::shared_ptr<Question> question, int buttonPos);
    void SelectSubmit(std::shared_ptr<Question> question);
    void SetSubmitButton(bool value);
    static bool HasAnySelected(const Question& question);
    static bool HasAllCorrectSelected(const Question& question);
    void RandomizeQuestionOrder();
    std::shared_ptr<Question> RandomizeAnswerOrder(std::shared_ptr<Question> question);

    static void describe(engine::TypeBuilder<Quiz>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine collectScreens();
    engine::Routine PromptQuestions();
    engine::Routine coolDown();
    void choosePanel(const Question& question);
    void placePanel(engine::SceneObject& panel, bool isResultScreen);
    void markAnswer(const Question& question, int pos, bool selected);
    void reportScore();

    bool screenSpaceInUse_ = false; // the panel in use is one of the screen-space ones
    bool interactiveInUse_ = false; // the answer buttons are regions of an interactive picture
    // Kept so that a new press can stop the running cool-down before starting another.
    engine::RoutineHandle coolDown_;
};

// StartQuizPhase replaces vidPlayer and timer with the first ones found in the world. The objects
// it hides or shows are used as set, and null ones are skipped.
class QuizPhase : public engine::Component {
public:
    engine::Ref<engine::SceneObject> screen;
    engine::Ref<engine::SceneObject> videoPlaybackMenu;
    engine::Ref<engine::VideoPlayer> vidPlayer;
    engine::Ref<engine::SceneObject> hazardBackgroundStill;
    engine::Ref<engine::SceneObject> hazardItemStill;
    std::shared_ptr<VideoClip> introVid;
    std::shared_ptr<VideoClip> outroVid;
    engine::Ref<ScenarioTimer> timer;
    engine::Ref<engine::SceneObject> timerPanel;
    engine::Ref<engine::SceneObject> quizPanel;
    engine::Ref<Fader> fader;
    std::string vidName;

    void StartQuizPhase();

    static void describe(engine::TypeBuilder<QuizPhase>& t);
};
