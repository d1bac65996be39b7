/*
 * Shows quiz results as a paged list of three rows, with a detail page for a result that has a
 * picture or several right answers. Enabling the component rebuilds page one from questionsTaken,
 * which must therefore be filled before the screen is switched on. Paging changes pageNumber and
 * firstPageLength and then refills the same row objects, so rows are hidden and their listeners
 * replaced on the way. The pass check reads the same results but is a separate call that leaves
 * the display alone.
 */
#include "scenario/assessment/QuizReport.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/core/PhaseHelpers.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

// Tied to the three passedValue members used in fillRow: a fourth row would share the third row's
// slot, and clicking one could open the other's result.
constexpr int kRowsPerPage = 3;

void setActive(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

// Writes a label of either kind on the object.
void setLabel(engine::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->getComponent<engine::Text>())
        t->setText(text);
    else if (auto* m = o->getComponent<engine::TextMesh>())
        m->text = text;
}

engine::SceneObject* named(engine::SceneObject* o, const char* name) {
    return o ? o->findChild(name) : nullptr;
}

} // namespace

void QuizReport::describe(engine::TypeBuilder<QuizReport>& t) {
    t.base<engine::Component>();
    t.field("ResultPrefab", &QuizReport::ResultPrefab);
    t.field("pageUpButton", &QuizReport::pageUpButton);
    t.field("pageDownButton", &QuizReport::pageDownButton);
    t.field("multipleAnswersPanel", &QuizReport::multipleAnswersPanel);
    t.field("imageAnswerPanel", &QuizReport::imageAnswerPanel);
    t.field("QuizResultsPanel", &QuizReport::QuizResultsPanel);
    t.field("questionsTaken", &QuizReport::questionsTaken);
    t.field("pageNumber", &QuizReport::pageNumber);
    t.field("firstPageLength", &QuizReport::firstPageLength);
    t.field("numberCorrect", &QuizReport::numberCorrect);
    t.field("percentForPass", &QuizReport::percentForPass);
    t.field("eventIfPassed", &QuizReport::eventIfPassed);
    t.field("eventIfFailed", &QuizReport::eventIfFailed);
    t.field("passedValue1", &QuizReport::passedValue1);
    t.field("passedValue2", &QuizReport::passedValue2);
    t.field("passedValue3", &QuizReport::passedValue3);
    t.op("ChangePage", &QuizReport::ChangePage);
    t.op("UpdateButtons", &QuizReport::UpdateButtons);
    t.op("SetupMultipleAnswerPage", &QuizReport::SetupMultipleAnswerPage);
    t.op("SetupImageAnswerPage", &QuizReport::SetupImageAnswerPage);
    t.op("PassOrFailCheck", &QuizReport::PassOrFailCheck);
}

void QuizReport::onEnable() {
    showFirstPage();
}

// Also undoes a detail page, which hides the row parent and shows its own panel in its place.
void QuizReport::showFirstPage() {
    setActive(imageAnswerPanel.get(), false);
    setActive(multipleAnswersPanel.get(), false);
    setActive(rowsParent(), true);
    hideRows();
    pageNumber = 1;
    // Despite its name this is the row count of the current page. fillRows uses it as its bound,
    // so it must be set first.
    firstPageLength = std::min(kRowsPerPage, static_cast<int>(questionsTaken.size()));
    fillRows();
    UpdateButtons();
}

void QuizReport::ChangePage(bool pageUp) {
    // Page up goes towards page 1. With 7 results, page 3 starts at index 6 and exists, while page
    // 4 would start at index 9 and is refused.
    const int target = pageNumber + (pageUp ? -1 : 1);
    // Only pages that hold results exist; the page buttons never lead elsewhere.
    if (target < 1 || (target - 1) * kRowsPerPage >= static_cast<int>(questionsTaken.size())) return;
    pageNumber = target;
    hideRows();
    // With 7 results, page 3 holds min(3, 7 - 6) = 1 row; the other two stay hidden after
    // hideRows.
    firstPageLength =
        std::min(kRowsPerPage, static_cast<int>(questionsTaken.size()) - (pageNumber - 1) * kRowsPerPage);
    fillRows();
    UpdateButtons();
    refreshPanel(QuizResultsPanel.get());
}

void QuizReport::UpdateButtons() {
    setActive(pageUpButton.get(), false);
    setActive(pageDownButton.get(), false);
    if (pageNumber > 1) setActive(pageUpButton.get(), true);
    // With 7 results, page 2 offers the down button because 7 > 6, and page 3 does not because 7
    // is below 9.
    if (static_cast<int>(questionsTaken.size()) > pageNumber * kRowsPerPage)
        setActive(pageDownButton.get(), true);
}

void QuizReport::fillRows() {
    for (int r = 0; r < firstPageLength; ++r)
        fillRow(r, (pageNumber - 1) * kRowsPerPage + r);
}

// row is the position on the page and itemIndex the position in questionsTaken: row 0 of page 2
// shows item 3. If the row object or the item is missing, nothing is changed.
void QuizReport::fillRow(int row, int itemIndex) {
    engine::SceneObject* rows = rowsParent();
    engine::SceneObject* line = rows ? rows->child(row) : nullptr;
    const QuizReportItem* it = item(itemIndex);
    if (!line || !it) return;
    engine::SceneObject* answer = named(line, "Answer");
    engine::SceneObject* detail = answer ? answer->child(0) : nullptr;
    line->setActive(true);
    // Both marks are switched on first and the last line hides the one that does not apply, so a
    // reused row carries no old state over.
    setActive(named(line, "X"), true);
    setActive(named(line, "Check"), true);
    setActive(detail, true);
    setLabel(named(line, "Question"), it->questionText);
    if (!it->image && it->multipleAnswers.empty()) {
        setLabel(answer, it->answerText);
        setActive(detail, false);
    } else {
        setLabel(answer, "");
        // The listener reads its item index through this member when clicked, not when wired. The
        // pointer stays valid because it points into this component.
        int& stored = row == 0 ? passedValue1 : row == 1 ? passedValue2 : passedValue3;
        stored = itemIndex;
        // Several answers take precedence over an image, so an item with both opens the list page.
        const bool several = !it->multipleAnswers.empty();
        if (detail) {
            setLabel(detail->child(1),
                     several ? "Multiple Correct Answers. Select for list." : "Click to view image.");
            if (auto* button = detail->getComponent<engine::Button>()) {
                button->onClick.removeAllListeners();
                int* slot = &stored;
                button->onClick.add(*this, [this, slot, several] {
                    if (several)
                        SetupMultipleAnswerPage(*slot);
                    else
                        SetupImageAnswerPage(*slot);
                });
            }
        }
    }
    setActive(named(line, it->gotRight ? "X" : "Check"), false);
}

void QuizReport::hideRows() {
    if (engine::SceneObject* rows = rowsParent())
        for (int i = 0; i < rows->childCount(); ++i)
            rows->child(i)->setActive(false);
}

void QuizReport::showMarks(engine::SceneObject& page, bool gotRight) {
    setActive(named(&page, "X"), !gotRight);
    setActive(named(&page, "Check"), gotRight);
}

// questionNumber is a zero-based index into questionsTaken. A bad index or an unset page returns
// before the rows are hidden, so the list stays on view.
void QuizReport::SetupMultipleAnswerPage(int questionNumber) {
    const QuizReportItem* it = item(questionNumber);
    engine::SceneObject* page = multipleAnswersPanel.get();
    if (!it || !page) return;
    setActive(rowsParent(), false);
    page->setActive(true);
    setLabel(named(page, "Question"), it->questionText);
    showMarks(*page, it->gotRight);
    // Five lines: the sixth slot is not shown.
    if (engine::SceneObject* lines = named(page, "AnswersText"))
        for (int i = 0; i < 5; ++i)
            setLabel(lines->child(i), i < static_cast<int>(it->multipleAnswers.size())
                                          ? it->multipleAnswers[static_cast<std::size_t>(i)]
                                          : std::string());
    if (engine::SceneObject* back = named(page, "DynamicButtonPrefab"))
        if (auto* button = back->getComponent<engine::Button>()) {
            button->onClick.removeAllListeners();
            button->onClick.add(*this, [this] { refreshPanel(QuizResultsPanel.get()); });
        }
}

void QuizReport::SetupImageAnswerPage(int questionNumber) {
    const QuizReportItem* it = item(questionNumber);
    engine::SceneObject* page = imageAnswerPanel.get();
    if (!it || !page) return;
    setActive(rowsParent(), false);
    page->setActive(true);
    setLabel(named(page, "Question"), it->questionText);
    showMarks(*page, it->gotRight);
    if (engine::SceneObject* lines = named(page, "AnswersText")) setLabel(lines->child(0), it->answerText);
    if (engine::SceneObject* picture = named(page, "AnswerImage"))
        if (auto* image = picture->getComponent<engine::Image>()) image->sprite = it->image;
}

void QuizReport::PassOrFailCheck() {
    numberCorrect = static_cast<int>(std::count_if(questionsTaken.begin(), questionsTaken.end(),
                                                   [](const QuizReportItem& i) { return i.gotRight; }));
    // An empty list gives 0 instead of dividing by zero. With 3 right out of 4 the result is 300 /
    // 4 = 75, which passes a percentForPass of 75 because the comparison includes equality.
    const float percentage = questionsTaken.empty() ? 0.0f
                                                    : static_cast<float>(numberCorrect * 100) /
                                                          static_cast<float>(questionsTaken.size());
    if (percentage >= static_cast<float>(percentForPass)) {
        world().log().info("Passed " + FormatPercentage(percentage));
        eventIfPassed.invoke();
    } else {
        world().log().info("Failed " + FormatPercentage(percentage));
        eventIfFailed.invoke();
    }
}

// The g format drops trailing zeros: 75 prints as "75", and two right out of three as "66.6667".
std::string QuizReport::FormatPercentage(float percentage) {
    return fmt::format("{:g}", percentage);
}

engine::SceneObject* QuizReport::rowsParent() const {
    return sceneObject().findChild("QuizQuestions");
}

// Returns null outside the list, which callers treat as nothing to show. The pointer is good only
// until questionsTaken is resized or reassigned.
const QuizReportItem* QuizReport::item(int index) const {
    if (index < 0 || index >= static_cast<int>(questionsTaken.size())) return nullptr;
    return &questionsTaken[static_cast<std::size_t>(index)];
}
