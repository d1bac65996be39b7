/*
 * Describes the quiz records to the engine's type builder and holds the small rules that judge a
 * question. Each describe function pairs names with members, and two tables do the same for the
 * enums inside a question. The judging functions read just the isSelected and isCorrect flags of
 * the answers and change nothing, so the flags must be set before they are asked.
 */
#include "scenario/core/QuizRecords.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"

#include <algorithm>

const std::vector<std::pair<const char*, Question::panelType>>&
engine::EnumTraits<Question::panelType>::names() {
    // Built once, on the first call, and returned by reference, so later calls share one list. An
    // enumerator added to the enum needs a row here to have a name.
    static const std::vector<std::pair<const char*, Question::panelType>> n = {
        {"NODATA", Question::panelType::NODATA},
        {"sixAnswer", Question::panelType::sixAnswer},
        {"twelveAnswer", Question::panelType::twelveAnswer},
        {"withImage", Question::panelType::withImage},
        {"interactiveImage", Question::panelType::interactiveImage},
    };
    return n;
}

const std::vector<std::pair<const char*, Question::QuestionType>>&
engine::EnumTraits<Question::QuestionType>::names() {
    static const std::vector<std::pair<const char*, Question::QuestionType>> n = {
        {"Subjective", Question::QuestionType::Subjective},
        {"Concrete", Question::QuestionType::Concrete},
    };
    return n;
}

void Answer::describe(engine::TypeBuilder<Answer>& t) {
    t.field("Name", &Answer::Name);
    t.field("answerText", &Answer::answerText);
    t.field("answerTextKey", &Answer::answerTextKey);
    t.field("hasIcon", &Answer::hasIcon);
    t.field("icon", &Answer::icon);
    t.field("isCorrect", &Answer::isCorrect);
    t.field("isSelected", &Answer::isSelected);
    t.field("Interface", &Answer::Interface);
}

void Question::describe(engine::TypeBuilder<Question>& t) {
    t.field("name", &Question::name);
    t.field("hasImage", &Question::hasImage);
    t.field("AssociatedImage", &Question::AssociatedImage);
    t.field("interactiveImagePrefab", &Question::interactiveImagePrefab);
    t.field("questionText", &Question::questionText);
    t.field("questionTextKey", &Question::questionTextKey);
    t.field("panelToUse", &Question::panelToUse);
    t.field("useWorldSpaceInWebGL", &Question::useWorldSpaceInWebGL);
    t.field("questionType", &Question::questionType);
    t.field("hasMultipleCorrect", &Question::hasMultipleCorrect);
    t.field("isCompleted", &Question::isCompleted);
    t.field("answers", &Question::answers);
}

void QuizObject::describe(engine::TypeBuilder<QuizObject>& t) {
    t.field("quizName", &QuizObject::quizName);
    t.field("questionList", &QuizObject::questionList);
}

void QuizReportItem::describe(engine::TypeBuilder<QuizReportItem>& t) {
    t.field("questionText", &QuizReportItem::questionText);
    t.field("answerText", &QuizReportItem::answerText);
    t.field("multipleAnswers", &QuizReportItem::multipleAnswers);
    t.field("image", &QuizReportItem::image);
    t.field("gotRight", &QuizReportItem::gotRight);
}

std::string applyLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash counts only when an n follows it; one at the very end of the text is copied
        // as it is. The four characters a, backslash, n, b come out as three: a, line break, b.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            // Steps over the n, which would otherwise be copied after the break.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// With two right answers and one wrong one, selecting all three fails here but passes
// allCorrectSelected.
bool exactlyCorrectSelected(const Question& question) {
    return std::all_of(question.answers.begin(), question.answers.end(),
                       [](const Answer& a) { return a.isSelected == a.isCorrect; });
}

// Wrong answers are skipped, so a question with no right answer passes even with nothing selected.
bool allCorrectSelected(const Question& question) {
    return std::all_of(question.answers.begin(), question.answers.end(),
                       [](const Answer& a) { return !a.isCorrect || a.isSelected; });
}

// False for a question without answers, where the two checks above are true.
bool anySelected(const Question& question) {
    return std::any_of(question.answers.begin(), question.answers.end(),
                       [](const Answer& a) { return a.isSelected; });
}
