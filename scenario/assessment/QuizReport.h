#pragma once
// The result screen of a quiz: three results to a page with a check mark or a cross and the right
// answer, detail pages for picture answers and for several right answers, and the pass check.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"
#include "scenario/core/QuizRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
struct Prefab;
} // namespace engine

class QuizReport : public engine::Component {
public:
    std::shared_ptr<engine::Prefab> ResultPrefab;
    engine::Ref<engine::SceneObject> pageUpButton;
    engine::Ref<engine::SceneObject> pageDownButton;
    engine::Ref<engine::SceneObject> multipleAnswersPanel;
    engine::Ref<engine::SceneObject> imageAnswerPanel;
    engine::Ref<engine::SceneObject> QuizResultsPanel;
    std::vector<QuizReportItem> questionsTaken;
    int pageNumber = 1;
    int firstPageLength = 0;
    int numberCorrect = 0;
    int percentForPass = 0;
    engine::SceneEvent<> eventIfPassed;
    engine::SceneEvent<> eventIfFailed;
    int passedValue1 = 0;
    int passedValue2 = 0;
    int passedValue3 = 0;

    void ChangePage(bool pageUp);
    void UpdateButtons();
    void SetupMultipleAnswerPage(int questionNumber);
    void SetupImageAnswerPage(int questionNumber);
    void PassOrFailCheck();

    // The share of right answers as the log writes it: a number without trailing zeros ("70",
    // "66.6667").
    static std::string FormatPercentage(float percentage);

    static void describe(engine::TypeBuilder<QuizReport>& t);

protected:
    void onEnable() override;

private:
    void showFirstPage();
    void fillRows();
    void fillRow(int row, int itemIndex);
    void hideRows();
    void showMarks(engine::SceneObject& page, bool gotRight);
    engine::SceneObject* rowsParent() const;
    const QuizReportItem* item(int index) const;
};
