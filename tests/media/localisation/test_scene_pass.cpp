/*
 * Checks the localisation pass over a scene, from the dictionary files to the texts shown. The
 * PassScene constructor stores the language files, fills a scene with labels, phases, widgets and
 * nested records, starts the catalogue and the manager, and steps the world until the pass has
 * ended. The scene tests then read the finished result, run the pass again or switch scenes. The
 * last test needs no world: it looks types up in the shared registry and calls the field search
 * directly on plain objects.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "media/localisation/LocalizationManager.h"
#include "media/localisation/LocalizedObject.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/driver/FreeMovePhase.h"
#include "scenario/driver/NarrativePhase.h"
#include "scenario/observation/ObservationItem.h"
#include "tests/media/localisation/LanguageFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

// A key property whose name matches no text field.
class Widget : public engine::Component {
public:
    // The name begins like the property, but the field is a number, so the search passes over it
    // and finds nothing.
    int widgetCount = 0;
    std::string WidgetLocalizationKey() const { return "widget_key"; }
    static void describe(engine::TypeBuilder<Widget>& t) {
        t.base<engine::Component>();
        t.field("widgetCount", &Widget::widgetCount);
        t.readOnly("WidgetLocalizationKey", &Widget::WidgetLocalizationKey);
    }
};

// Fields in this order: a number, then two texts that both hold "title".
class Titled : public engine::Component {
public:
    int titleCount = 0;
    std::string subtitleText;
    std::string titleText;
    std::string TitleLocalizationKey() const { return "title_key"; }
    static void describe(engine::TypeBuilder<Titled>& t) {
        t.base<engine::Component>();
        t.field("titleCount", &Titled::titleCount)
            .field("subtitleText", &Titled::subtitleText)
            .field("titleText", &Titled::titleText);
        t.readOnly("TitleLocalizationKey", &Titled::TitleLocalizationKey);
    }
};

// Gives the pass records nested in a component's fields: items held by value and questions held
// through shared pointers. The two differ in the result, because a translated question arrives as
// a new record in the vector while the one first put there keeps its text.
class ItemHolder : public engine::Component {
public:
    std::vector<ObservationItem> items;
    std::vector<std::shared_ptr<Question>> questions;
    static void describe(engine::TypeBuilder<ItemHolder>& t) {
        t.base<engine::Component>();
        t.field("items", &ItemHolder::items).field("questions", &ItemHolder::questions);
    }
};

// Called by each PassScene and by the field search test, so it can run several times in one
// process and the registrations must bear being repeated.
void registerTestTypes() {
    vrs::registerAllTypes();
    engine::registerComponent<Widget>("Test.Widget");
    engine::registerComponent<Titled>("Test.Titled");
    engine::registerComponent<ItemHolder>("Test.ItemHolder");
}

// Makes an object with a text and a LocalizedObject beside it. With no key given, _localKey stays
// empty and the pass forms one from the text, so "Exit" becomes ":Text: Exit".
engine::SceneObject& label(engine::Scene& scene, const std::string& name, const std::string& text,
                           const std::string& key = "") {
    engine::SceneObject& o = scene.createObject(name);
    o.addComponent<engine::Text>().text = text;
    o.addComponent<LocalizedObject>()._localKey = key;
    return o;
}

// The raw pointers refer to objects the scene holds, so they are of use only while this world
// lives. The asset is shared with the holder, which lets a test compare the record before and
// after the pass.
struct PassScene : LanguageWorld {
    engine::SceneObject* exitLabel = nullptr;
    engine::SceneObject* hiddenLabel = nullptr;
    NarrativePhase* narrator = nullptr;
    ItemHolder* holder = nullptr;
    std::shared_ptr<Question> asset = std::make_shared<Question>();

    PassScene() {
        registerTestTypes();
        data("Localization/Languages.json", languageList("Spanish", {{"English", ""}, {"Spanish", ""}}));
        // Keys come in two kinds. Those starting with ":Text: " or ":Script: " are formed from the
        // original text, and the plain ones are named by a component or record. The key "missing",
        // used below, is left out on purpose.
        data("Localization/Main_Spanish.txt", dictionary({{":Text: Exit", "Salir"},
                                                          {"hidden_key", "Oculto"},
                                                          {":Script: intro_English.wav", "intro_Spanish.wav"},
                                                          {"widget_key", "valor"},
                                                          {"title_key", "Título"},
                                                          {"p1", "Mira"},
                                                          {"q1", "¿Listo?"},
                                                          {"a1", "Sí"}}));
        exitLabel = &label(scene, "Exit", "Exit");
        hiddenLabel = &label(scene, "Hidden", "Hidden text", "hidden_key");
        hiddenLabel->setActive(false);
        // A LocalizedObject with no Text beside it. The pass has to get past it, since
        // sceneLocalizationComplete is still expected to be true.
        scene.createObject("NoLabel").addComponent<LocalizedObject>();
        engine::SceneObject& n = scene.createObject("Narrator");
        n.addComponent<engine::AudioSource>();
        narrator = &n.addComponent<NarrativePhase>();
        narrator->narrativeFileLocalizationString = "intro_English.wav";
        scene.createObject("FreeMove").addComponent<FreeMovePhase>();
        scene.createObject("Widget").addComponent<Widget>();
        // A second Widget that would give a second "Error on:" message if the pass visited
        // components of inactive objects.
        engine::SceneObject& asleep = scene.createObject("Asleep");
        asleep.addComponent<Widget>();
        asleep.setActive(false);
        holder = &scene.createObject("Holder").addComponent<ItemHolder>();
        // Both items have the key "p1", but only the second has a text to replace. Its icon key
        // has no dictionary entry, so that text has to survive.
        ObservationItem empty, full;
        empty.promptKey = "p1";
        full.promptText = "Look up";
        full.promptKey = "p1";
        full.iconText = "Icon";
        full.iconTextKey = "missing";
        // The vector takes copies, so results must be read through the holder and not from these
        // two locals.
        holder->items = {empty, full};
        asset->questionText = "Ready?";
        asset->questionTextKey = "q1";
        asset->answers.resize(2);
        asset->answers[0].answerText = "Yes";
        asset->answers[0].answerTextKey = "a1";
        asset->answers[0].isCorrect = true;
        // A key without a text: the answer must stay empty although "a1" has a translation.
        asset->answers[1].answerTextKey = "a1";
        holder->questions = {asset};
        // Files and objects must all be in place by now, because the pass works on what it finds
        // once the manager runs. EXPECT is used since a fatal ASSERT cannot return from a
        // constructor.
        EXPECT_TRUE(initializeCatalogue());
        EXPECT_TRUE(startManager());
        EXPECT_TRUE(stepUntil([&] { return manager().sceneLocalizationEnded; }));
    }
    // Dereferences the component unchecked, so the object must have a Text.
    std::string text(engine::SceneObject* o) const { return o->getComponent<engine::Text>()->text; }
};

TEST(ScenePass, LabelsKeyPropertiesItemsAndQuestionsTakeTheLanguage) {
    PassScene w;
    auto& m = w.manager();
    EXPECT_TRUE(m.sceneLocalizationComplete);
    EXPECT_EQ(w.text(w.exitLabel), "Salir");
    // The key formed from the text is written back to the label, which a later pass relies on.
    EXPECT_EQ(w.exitLabel->getComponent<LocalizedObject>()->_localKey, ":Text: Exit");
    EXPECT_EQ(w.text(w.hiddenLabel), "Oculto"); // inactive labels too

    EXPECT_EQ(w.narrator->narrativeFileLocalizationString, "intro_Spanish.wav");
    EXPECT_EQ(w.narrator->NarrativeFileLocalizationKey(), ":Script: intro_English.wav");
    EXPECT_TRUE(w.logged("Warning, could not find key ThatsBadErrorCoding"));
    // The message holds "valor", the translation and not the key: the lookup succeeded and only
    // the search for a field to put it in failed.
    EXPECT_EQ(w.count("Error on: Widget seaching for: valor to match: WidgetLocalizationKey"), 1);
    EXPECT_EQ(w.log.count("Error on:"), 1u); // the inactive object's component is not visited

    EXPECT_EQ(w.holder->items[0].promptText, ""); // empty texts are not looked up
    EXPECT_EQ(w.holder->items[1].promptText, "Mira");
    // A key without an entry leaves the old text in place and gives a warning naming the key.
    EXPECT_EQ(w.holder->items[1].iconText, "Icon");
    EXPECT_TRUE(w.logged("Warning, could not find key missing"));

    const auto& q = w.holder->questions.at(0);
    ASSERT_NE(q, w.asset); // a new record: the shared asset is untouched
    EXPECT_EQ(q->questionText, "¿Listo?");
    EXPECT_EQ(q->answers[0].answerText, "Sí");
    EXPECT_TRUE(q->answers[0].isCorrect);
    EXPECT_EQ(q->answers[1].answerText, "");
    EXPECT_EQ(w.asset->questionText, "Ready?");
    EXPECT_EQ(w.asset->answers[0].answerText, "Yes");
}

// After the first pass the label reads "Salir". A key formed anew from that would be ":Text:
// Salir" and fetch "wrong", while the kept key ":Text: Exit" fetches "Salida".
TEST(ScenePass, ALabelKeepsTheKeyItFormedFirst) {
    PassScene w;
    auto& m = w.manager();
    w.data("Localization/Main_Spanish.txt",
           dictionary({{":Text: Exit", "Salida"}, {":Text: Salir", "wrong"}}));
    // No step follows, so the pass has to read the changed file and finish within this call.
    m.startRoutine(m.SetSceneLocalizedObjects(*m.currentLanguage));
    EXPECT_EQ(w.text(w.exitLabel), "Salida");
    EXPECT_EQ(w.exitLabel->getComponent<LocalizedObject>()->LocalKey(), ":Text: Exit");
}

TEST(ScenePass, AnotherSceneClearsTheFlagsAndAFailedPassStillEnds) {
    PassScene w;
    auto& m = w.manager();
    // Changing the active scene must clear both flags at once, before any step, so nobody takes
    // the last scene's result for the new one's.
    w.world.setActiveScene(w.world.createScene("Other"));
    EXPECT_FALSE(m.sceneLocalizationComplete);
    EXPECT_FALSE(m.sceneLocalizationEnded);
    // Waits on the ended flag because the complete flag stays false when the dictionary is absent.
    // The single fetch checked below shows that the file is not asked for again.
    ASSERT_TRUE(w.stepUntil([&] { return m.sceneLocalizationEnded; }));
    EXPECT_FALSE(m.sceneLocalizationComplete); // no Other_Spanish.txt anywhere
    EXPECT_TRUE(w.logged("The scene pass for Spanish ended: no dictionary Other_Spanish.txt"));
    EXPECT_EQ(w.fetches("Localization/Other_Spanish.txt"), 1);
}

// For "TitleLocalizationKey" the search passes over titleCount, a number, and stops at
// subtitleText, which holds "title". The closer name titleText comes later and loses, so
// reordering the fields in describe() changes the result.
TEST(ScenePass, FindMatchingFieldTakesTheFirstTextFieldHoldingTheNameInDeclarationOrder) {
    registerTestTypes();
    auto& reg = engine::TypeRegistry::instance();
    struct Case {
        const char* type;
        const char* property;
        const char* field; // "" for none
    };
    const Case cases[] = {
        {"NarrativePhase", "NarrativeFileLocalizationKey", "narrativeFileLocalizationString"},
        {"FreeMovePhase", "FreeMoveStageLocalizationKey", "freeMoveStageLocalizationString"},
        {"Test.Titled", "TitleLocalizationKey", "subtitleText"},
        {"Test.Widget", "WidgetLocalizationKey", ""},
    };
    NarrativePhase narrative;
    FreeMovePhase freeMove;
    Titled titled;
    Widget widget;
    // Must keep the order of cases, as both are read with the same index. The addresses are
    // untyped, so a wrong pairing would have one object read through another type's fields.
    void* objects[] = {&narrative, &freeMove, &titled, &widget};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const engine::TypeInfo* type = reg.find(cases[i].type);
        ASSERT_NE(type, nullptr) << cases[i].type;
        auto found = LocalizationManager::FindMatchingField(*type, objects[i], cases[i].property);
        // No match is turned into an empty name, which the Widget row expects.
        EXPECT_EQ(found ? found.field->name : std::string(), cases[i].field) << cases[i].type;
    }
}

} // namespace
