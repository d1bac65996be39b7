/*
 * Builds the object trees the assessment tests run against and owns the world they live in.
 * AssessmentRig sets up a seeded world with one active scene, and its builders all create objects
 * through object(), nesting them in a fixed order. That order is the contract: children are
 * addressed by index, so adding or moving a creation call shifts every later sibling. The free
 * functions make question records without needing a world.
 */
#pragma once
// Scenes for the assessment tests, built in code: question panels and the result screen in the
// child layout the quiz runner and the report rely on, the choice menu, and question records.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/platform_setup/MultiplatformSetup.h"
#include "scenario/assessment/QuizReport.h"
#include "scenario/core/QuizRecords.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vrs::test {

struct AnswerDraft {
    std::string text;
    bool correct = false;
};

// The defaults give a single-answer question of the Concrete type. Answers keep the order of the
// drafts, so a test can refer to them by position.
inline std::shared_ptr<Question>
makeQuestion(const std::string& text, std::vector<AnswerDraft> answers, bool multiple = false,
             Question::QuestionType type = Question::QuestionType::Concrete) {
    auto q = std::make_shared<Question>();
    q->questionText = text;
    q->hasMultipleCorrect = multiple;
    q->questionType = type;
    for (auto& a : answers) {
        Answer answer;
        answer.answerText = a.text;
        answer.isCorrect = a.correct;
        q->answers.push_back(answer);
    }
    return q;
}

// Copies the texts in their stored order, so a list taken earlier stays valid for comparison if
// the question's answers are rearranged later.
inline std::vector<std::string> answerTexts(const Question& q) {
    std::vector<std::string> out;
    for (auto& a : q.answers)
        out.push_back(a.answerText);
    return out;
}

struct AssessmentRig {
    // Must come before log, whose initialiser calls world.log(). Destruction runs in reverse, so
    // the capture goes away while the world still exists.
    engine::World world;
    engine::LogCapture log{world.log()};
    engine::Scene* scene = nullptr;
    MultiplatformSetup* setup = nullptr;

    // Types are registered and the random source is seeded before any object exists. A test that
    // passes the same seed and makes the same calls therefore gets the same draws.
    explicit AssessmentRig(const std::string& platform = "WebGL", std::uint64_t seed = 7) {
        vrs::registerAllTypes();
        world.random().seed(seed);
        scene = &world.createScene("Module");
        world.setActiveScene(*scene);
        setup = &object("Setup").addComponent<MultiplatformSetup>();
        setup->platformStringID = platform;
    }

    // With no parent the object becomes a root of the scene. The world owns the result, so the
    // references handed out last no longer than the rig.
    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr,
                                bool rect = false) {
        return scene->createObject(name, parent, rect);
    }

    // A button: own image, child 0 the mark image, child 1 its label, child 2 the icon image.
    engine::Button& button(const std::string& name, engine::SceneObject* parent, bool screenSpace) {
        // The three object() calls below must keep their order, since it gives the children their
        // indexes. The label is a Text in screen space and a TextMesh otherwise, and a caller has
        // to ask for the matching type.
        engine::SceneObject& b = object(name, parent, true);
        b.addComponent<engine::Image>();
        object("Mark", &b, true).addComponent<engine::Image>();
        engine::SceneObject& label = object("Label", &b, true);
        if (screenSpace)
            label.addComponent<engine::Text>();
        else
            label.addComponent<engine::TextMesh>();
        object("Icon", &b, true).addComponent<engine::Image>();
        return b.addComponent<engine::Button>();
    }

    // A question panel: child 2 the label, child 3 the answer buttons, child 4 the submit button,
    // and a "PlaceHolderImage".
    engine::SceneObject& questionPanel(const std::string& name, engine::SceneObject* parent, int buttons,
                                       bool screenSpace) {
        engine::SceneObject& p = object(name, parent, true);
        // Background and Header carry no components. They fill indexes 0 and 1 so that the label
        // lands on index 2.
        object("Background", &p, true);
        object("Header", &p, true);
        engine::SceneObject& label = object("Question", &p, true);
        if (screenSpace)
            label.addComponent<engine::Text>();
        else
            label.addComponent<engine::TextMesh>();
        engine::SceneObject& holder = object("Answers", &p, true);
        for (int i = 0; i < buttons; ++i)
            button("Answer" + std::to_string(i), &holder, screenSpace);
        // Unlike an answer button, the submit button has a mark as child 0 but neither label nor
        // icon, which is why button() is not used here.
        engine::SceneObject& submit = object("Submit", &p, true);
        submit.addComponent<engine::Image>();
        object("Mark", &submit, true).addComponent<engine::Image>();
        submit.addComponent<engine::Button>();
        object("PlaceHolderImage", &p, true).addComponent<engine::Image>();
        return p;
    }

    // The result screen: "QuizQuestions" with three rows, the two detail pages and the page buttons.
    QuizReport& reportScreen(const std::string& name, engine::SceneObject* parent) {
        engine::SceneObject& screen = object(name, parent, true);
        engine::SceneObject& rows = object("QuizQuestions", &screen, true);
        // Each row has Question, X, Check and Answer at indexes 0 to 3. Answer shows its own text
        // and also holds the clickable Detail as child 0, whose label is child 1 behind the
        // background.
        for (int r = 0; r < 3; ++r) {
            engine::SceneObject& row = object("Row" + std::to_string(r), &rows, true);
            object("Question", &row, true).addComponent<engine::Text>();
            object("X", &row, true);
            object("Check", &row, true);
            engine::SceneObject& answer = object("Answer", &row, true);
            answer.addComponent<engine::Text>();
            engine::SceneObject& detail = object("Detail", &answer, true);
            object("Background", &detail, true);
            object("Label", &detail, true).addComponent<engine::Text>();
            detail.addComponent<engine::Button>();
        }
        auto& report = screen.addComponent<QuizReport>();
        report.pageUpButton = &object("PageUp", &screen, true);
        report.pageDownButton = &object("PageDown", &screen, true);
        // Created without a parent, so the results panel is a separate root and hiding the screen
        // does not hide it.
        report.QuizResultsPanel = &object(name + "Results", nullptr, true);
        engine::SceneObject& multi = object("MultiplePage", &screen, true);
        detailPage(multi, 6);
        object("DynamicButtonPrefab", &multi, true).addComponent<engine::Button>();
        report.multipleAnswersPanel = &multi;
        engine::SceneObject& image = object("ImagePage", &screen, true);
        detailPage(image, 1);
        object("AnswerImage", &image, true).addComponent<engine::Image>();
        report.imageAnswerPanel = &image;
        return report;
    }

    // Both pages share the first four children, so whatever the caller adds next gets index 4: the
    // button template on the multiple page, the image on the image page. The multiple page has six
    // text lines and the image page one.
    void detailPage(engine::SceneObject& page, int lines) {
        object("Question", &page, true).addComponent<engine::Text>();
        object("X", &page, true);
        object("Check", &page, true);
        engine::SceneObject& texts = object("AnswersText", &page, true);
        for (int i = 0; i < lines; ++i)
            object("Line" + std::to_string(i), &texts, true).addComponent<engine::Text>();
    }

    // Compares whole messages. A line that merely contains the text does not count, so tests must
    // give the exact wording.
    bool logged(const std::string& line) const {
        auto m = log.messages();
        return std::find(m.begin(), m.end(), line) != m.end();
    }
};

} // namespace vrs::test
