#pragma once
// The quiz records: one question asset per question, listed by the quiz phases, and one report item
// per question asked, filled as the trainee answers.
#include "engine/core/Object.h"
#include "engine/core/ValueTraits.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Component;
class Sprite;
struct Prefab;
} // namespace engine

struct Answer {
    std::string Name;
    std::string answerText;
    std::string answerTextKey;
    bool hasIcon = false;
    std::shared_ptr<engine::Sprite> icon;
    bool isCorrect = false;
    bool isSelected = false;
    // The video quiz's answer widget; only carried here.
    engine::Ref<engine::Component> Interface;

    const std::string& AnswerTextKey() const { return answerTextKey; }

    static void describe(engine::TypeBuilder<Answer>& t);
};

// An edit-time asset: loaded once per world and shared, so shuffles and run-time flags last.
struct Question {
    enum class panelType { NODATA = 0, sixAnswer = 1, twelveAnswer = 2, withImage = 3, interactiveImage = 4 };
    enum class QuestionType { Subjective = 0, Concrete = 1 };

    std::string name;
    bool hasImage = false;
    std::shared_ptr<engine::Sprite> AssociatedImage;
    std::shared_ptr<engine::Prefab> interactiveImagePrefab;
    std::string questionText;
    std::string questionTextKey;
    panelType panelToUse = panelType::NODATA;
    bool useWorldSpaceInWebGL = false;
    QuestionType questionType = QuestionType::Subjective;
    bool hasMultipleCorrect = false;
    bool isCompleted = false;
    std::vector<Answer> answers;

    const std::string& QuestionTextKey() const { return questionTextKey; }

    static void describe(engine::TypeBuilder<Question>& t);
};

template <> struct engine::EnumTraits<Question::panelType> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Question::panelType>>& names();
};
template <> struct engine::EnumTraits<Question::QuestionType> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, Question::QuestionType>>& names();
};

// Names a list of questions; nothing at run time reads it.
struct QuizObject {
    std::string quizName;
    std::vector<std::shared_ptr<Question>> questionList;

    static void describe(engine::TypeBuilder<QuizObject>& t);
};

struct QuizReportItem {
    std::string questionText;
    std::string answerText;
    // Six slots for a concrete question with several right answers; empty for every other question.
    std::vector<std::string> multipleAnswers;
    std::shared_ptr<engine::Sprite> image;
    bool gotRight = false;

    static void describe(engine::TypeBuilder<QuizReportItem>& t);
};

// Each two-character backslash-n sequence of authored text becomes a line break.
std::string applyLineBreaks(const std::string& text);

// True when every answer is selected exactly when it is right (the quiz runner's rule).
bool exactlyCorrectSelected(const Question& question);
// True when every right answer is selected, whatever else is (the choice menu's rule).
bool allCorrectSelected(const Question& question);
bool anySelected(const Question& question);
