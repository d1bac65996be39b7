/*
 * Loads a driver scene that carries a DSBLocalizer and checks which texts the scenario shows
 * afterwards. LocalizedScenario writes the Spanish dictionary to the chosen folder, sets the
 * manager's language, and only then loads the scene, without stepping it. A test then calls
 * settle, which steps until the localiser's passes are over and the first panel stands, and
 * compares phase records, the observation item, the caption and the built panel with the source
 * texts or their translations. One test also changes the language twice in the same scene through
 * RestartLocalizer.
 */
#include "engine/data/Settings.h"
#include "media/localisation/DSBLocalizer.h"
#include "media/localisation/LocalizationManager.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/observation/ObservationItem.h"
#include "scenario/observation/ObservationPhase.h"
#include "tests/media/localisation/LanguageFixture.h"
#include "tests/scenario/driver/test_driver_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

// The two texts sit in the nested "observation" record of the behaviour, which is where coneItem
// reads them back.
json item(const std::string& name, const std::string& icon, const std::string& prompt) {
    return {{"name", name},
            {"components", json::array({{{"type", "BoxCollider"}},
                                        {{"type", "ObservationItemBehavior"},
                                         {"observation", {{"iconText", icon}, {"promptText", prompt}}}}})}};
}

// The tests address phases by index: 0 is Welcome, 1 the quiz, 2 the observation and 3 Goodbye.
// Without the observation Goodbye moves up to 2.
json phases(bool withObservation) {
    json list = json::array({titlePhase("Welcome", json::array({button("Start"), button("Skip")}))});
    // The question is named by its asset path instead of being written inline, so the phase refers
    // to a shared record that the passes must not change.
    json quiz = {{"phaseType", "Quiz"}, {"quizQuestions", json::array({{{"asset", "q/question.json"}}})}};
    list.push_back(quiz);
    if (withObservation)
        list.push_back({{"phaseType", "Observation"}, {"observationItemParent", ref("Items")}});
    list.push_back(titlePhase("Goodbye"));
    return list;
}

// The keys are the source texts themselves, not identifiers. "Welcome body" has no entry, and the
// tests count on exactly that one gap when they look for missing-entry messages; a new text in the
// phases needs an entry here.
const std::vector<std::pair<std::string, std::string>> kSpanish = {{"Welcome", "Bienvenida"},
                                                                   {"Start", "Empezar"},
                                                                   {"Skip", "Saltar"},
                                                                   {"Ready?", "¿Listo?"},
                                                                   {"Yes", "Sí"},
                                                                   {"No", "No"},
                                                                   {"Cone", "Cono"},
                                                                   {"Find the cone", "Busca el cono"},
                                                                   {"Observation", "Observación"},
                                                                   {"Goodbye", "Adiós"},
                                                                   {"Goodbye body", "Hasta luego"}};

// A scenario scene on WebGL with the localiser on the driver's object and a language manager whose
// language is set; the scene dictionary is in the data folder, in the store, or nowhere.
struct LocalizedScenario {
    FreshDir dir;
    testsupport::TestServer server;
    // Declared after the folder and the server, so the scene is destroyed first, while both still
    // exist.
    std::unique_ptr<DriverScene> s;

    enum class Where { Data, Store, Nowhere };

    LocalizedScenario(const std::string& language, Where where, bool withObservation = true,
                      const std::vector<std::pair<std::string, std::string>>& entries = kSpanish) {
        s = std::make_unique<DriverScene>(
            "WebGL", phases(withObservation),
            [](json& scene) {
                // The localiser has to share the object with the scenario builder, since
                // localizer() and stage() look for their components there.
                for (auto& o : scene["objects"])
                    if (o["name"] == "DynamicScenerioBuilder")
                        o["components"].push_back({{"type", "DSBLocalizer"}});
                // "Hidden" has empty texts and the dictionary has no entry for them. The last test
                // still expects a single missing-entry message, so empty texts must not cause one.
                scene["objects"].push_back(
                    {{"name", "Items"},
                     {"children",
                      json::array({item("ConeItem", "Cone", "Find the cone"), item("Hidden", "", "")})}});
            },
            false);
        // Stored under the same path the quiz phase names. The second answer leaves out isCorrect
        // and is expected to load as false.
        s->source->files["q/question.json"] =
            R"({"questionText": "Ready?", "answers": [{"answerText": "Yes", "isCorrect": true}, {"answerText": "No"}]})";
        // The paths are switched before the manager is first asked for and before the scene loads,
        // so both look for dictionaries in this fresh folder.
        s->world.paths() = engine::Paths(dir / "data", dir / "assets");
        server.serveFolder(dir / "store");
        engine::Settings::of(s->world).set("ContentUrl", server.url("/files/"));
        writeText(dir / "store" / "AppDataTemplate.json", "{}");
        const std::string text = dictionary(entries);
        // The file name joins the scene name "Main" and the language. For Nowhere neither folder
        // gets the file, and the text is Spanish even when the language under test is English.
        if (where == Where::Data) writeText(dir / "data" / "Localization" / "Main_Spanish.txt", text);
        if (where == Where::Store) writeText(dir / "store" / "Localization" / "Main_Spanish.txt", text);
        auto& manager = LocalizationManager::Instance(s->world);
        Language l;
        l.languageName = language;
        // Only the name is set, and it is set before loading so that the localiser finds a
        // language when it starts.
        manager.currentLanguage = l;
        // Loaded without a frame, so the quiz's question asset is seen before the passes replace it.
        engine::SceneManager::of(s->world).registerScene("Main", s->source, "main.scene.json");
        s->scene =
            engine::SceneManager::of(s->world).loadNow("Main", engine::LoadSceneMode::Single, &s->error);
        EXPECT_TRUE(s->scene) << s->error;
        s->dsb = s->world.findFirst<DynamicScenarioBuilder>();
        // Index 1 is the quiz phase. If the load failed or the phase has no question, asset stays
        // null, which the test that depends on it asserts first.
        if (s->dsb && s->dsb->phaseList.size() > 1 && !s->dsb->phaseList[1].quizQuestions.empty())
            asset = s->dsb->phaseList[1].quizQuestions[0];
    }
    std::shared_ptr<Question> asset;
    DynamicScenarioBuilder& dsb() { return *s->dsb; }
    DSBLocalizer& localizer() { return *s->obj("DynamicScenerioBuilder")->getComponent<DSBLocalizer>(); }
    ModulePhase& phase(int i) { return dsb().phaseList.at(i); }
    ObservationItem& coneItem() {
        return s->obj("Items/ConeItem")->getComponent<ObservationItemBehavior>()->observation;
    }
    std::string stage() {
        return s->obj("DynamicScenerioBuilder")->getComponent<ObservationPhase>()->obsStageLocalizationString;
    }
    // Both conditions are needed: the passes may be over before the driver has built its first
    // panel. The result is worked out again after the loop, so running out of frames gives false.
    bool settle(int frames = 300) {
        for (int i = 0; i < frames && (localizer().PassesRunning() || !s->panel(0)); ++i)
            s->world.step();
        return !localizer().PassesRunning() && s->panel(0);
    }
    // A missing panel gives a marker text, so the comparison fails with a readable value instead
    // of reading through a null pointer.
    std::string title(int i) {
        engine::SceneObject* t = s->panel(i) ? s->panel(i)->findChild("Panel_Title") : nullptr;
        return t ? t->getComponent<engine::Text>()->text : "<no panel>";
    }
};

// The Spanish dictionary is at hand here, and managerFound is true, so the untouched texts come
// from the choice of English and not from a missing file or manager.
TEST(DSBLocalizer, EnglishStartsNoPass) {
    LocalizedScenario w("English", LocalizedScenario::Where::Data);
    ASSERT_TRUE(w.settle());
    EXPECT_FALSE(w.localizer().translationRequired);
    EXPECT_TRUE(w.localizer().managerFound);
    EXPECT_FALSE(w.s->log.contains("Localizing Obs Phase"));
    EXPECT_EQ(w.phase(0).panelTitle, "Welcome");
    EXPECT_EQ(w.title(0), "Welcome");
}

TEST(DSBLocalizer, PanelsQuizAndObservationTakeTheLanguageAndAnAbsentKeyOnlyKeepsItsText) {
    LocalizedScenario w("Spanish", LocalizedScenario::Where::Data);
    auto asset = w.asset;
    ASSERT_TRUE(asset);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.localizer().languageToUse, "Spanish");
    EXPECT_EQ(w.phase(0).panelTitle, "Bienvenida");
    EXPECT_EQ(w.phase(0).panelText, "Welcome body"); // no entry: kept, and the pass went on
    EXPECT_TRUE(w.s->log.contains("no panel text entry for \"Welcome body\" (phase 0)"));
    EXPECT_EQ(w.phase(0).panelButtons[0].buttonText, "Empezar");
    EXPECT_EQ(w.phase(0).panelButtons[1].buttonText, "Saltar");
    EXPECT_EQ(w.phase(3).panelText, "Hasta luego");
    EXPECT_EQ(w.s->count("0 Welcome"), 1);

    const auto& question = w.phase(1).quizQuestions.at(0);
    // The translation goes into a copy. Written into the shared asset, "¿Listo?" would become the
    // lookup key of the next pass and no dictionary entry would match it.
    ASSERT_NE(question, asset); // a new record in the phase
    EXPECT_EQ(question->questionText, "¿Listo?");
    EXPECT_EQ(question->answers[0].answerText, "Sí");
    // The copy has to carry over the fields that hold no text, or the quiz would lose its right
    // answer.
    EXPECT_TRUE(question->answers[0].isCorrect);
    EXPECT_FALSE(question->answers[1].isCorrect);
    EXPECT_EQ(asset->questionText, "Ready?"); // the shared asset is untouched
    EXPECT_EQ(asset->answers[0].answerText, "Yes");

    EXPECT_EQ(w.coneItem().iconText, "Cono");
    EXPECT_EQ(w.coneItem().promptText, "Busca el cono");
    EXPECT_EQ(w.stage(), "Observación");
    // The driver built its panels from the translated records.
    EXPECT_EQ(w.title(0), "Bienvenida");
    EXPECT_EQ(w.s->caption(w.s->buttonOf(0, 0)), "Empezar");
}

TEST(DSBLocalizer, WithoutAnObservationPhaseTheCaptionStaysUnset) {
    // The items are still in the scene, but no phase names their parent, so the localiser has no
    // way to reach them.
    LocalizedScenario w("Spanish", LocalizedScenario::Where::Data, false);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.s->count("DSB Does not appear to have an Observation Phase, localization aborting"), 1);
    EXPECT_EQ(w.stage(), "");
    EXPECT_EQ(w.coneItem().iconText, "Cone"); // not under an observation phase
}

TEST(DSBLocalizer, AFetchedDictionaryStillGivesTranslatedPanelsOnTheFirstRun) {
    LocalizedScenario w("Spanish", LocalizedScenario::Where::Store);
    EXPECT_EQ(w.s->panel(0), nullptr); // the driver waits for the passes
    ASSERT_TRUE(w.settle());
    EXPECT_TRUE(w.s->log.contains("Downloading File"));
    EXPECT_EQ(w.s->count("False"), 1);
    EXPECT_EQ(w.title(0), "Bienvenida");
    EXPECT_EQ(w.phase(1).quizQuestions.at(0)->questionText, "¿Listo?");
    EXPECT_EQ(w.stage(), "Observación");
}

TEST(DSBLocalizer, ADownloadThatBringsNoFileEndsThePassAndTheScenarioGoesOn) {
    // The server answers, but its folder holds only the catalogue template. PassesRunning must
    // still turn false, otherwise settle would use up its frames and fail.
    LocalizedScenario w("Spanish", LocalizedScenario::Where::Nowhere);
    ASSERT_TRUE(w.settle());
    EXPECT_TRUE(w.s->log.contains("the download brought no Localization/Main_Spanish.txt"));
    EXPECT_EQ(w.title(0), "Welcome");
    EXPECT_EQ(w.phase(1).quizQuestions.at(0)->questionText, "Ready?");
}

TEST(DSBLocalizer, SpanishThenEnglishThenSpanishLooksUpTheSourceTextsEachTime) {
    LocalizedScenario w("Spanish", LocalizedScenario::Where::Data);
    auto asset = w.asset;
    ASSERT_TRUE(w.settle());
    ASSERT_EQ(w.phase(0).panelTitle, "Bienvenida");
    // Drops the messages of the first Spanish run, so the checks below see only what the restarts
    // log.
    w.s->log.clear();

    // The source texts are back within the call itself: the checks that follow run before any
    // frame is stepped. The quiz phase gets its original asset pointer back, not a copy with equal
    // texts.
    w.localizer().RestartLocalizer("English");
    EXPECT_EQ(w.phase(0).panelTitle, "Welcome");
    EXPECT_EQ(w.phase(0).panelButtons[0].buttonText, "Start");
    EXPECT_EQ(w.phase(1).quizQuestions.at(0), asset);
    EXPECT_EQ(w.coneItem().iconText, "Cone");
    EXPECT_EQ(w.stage(), "");
    // A few frames give a pass that was started by mistake the time to log something.
    w.s->world.steps(5);
    EXPECT_FALSE(w.s->log.contains("Localizing Obs Phase"));

    // This run finds its entries only because English restored the source texts: "Welcome" is a
    // key of the dictionary, "Bienvenida" is not.
    w.localizer().RestartLocalizer("Spanish");
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.phase(0).panelTitle, "Bienvenida");
    EXPECT_EQ(w.phase(0).panelButtons[1].buttonText, "Saltar");
    EXPECT_EQ(w.phase(1).quizQuestions.at(0)->questionText, "¿Listo?");
    EXPECT_EQ(w.coneItem().promptText, "Busca el cono");
    EXPECT_EQ(w.stage(), "Observación");
    // Only the one entry the dictionary lacks is missing, as on the first run.
    EXPECT_EQ(w.s->log.count("DSB Localizer: no "), 1u);
}

} // namespace
