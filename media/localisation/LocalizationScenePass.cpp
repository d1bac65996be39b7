// The scene pass of the language manager: marked labels, the key properties of every component on the
// active objects, and the observation items and quiz questions that components hold.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/ui/Text.h"
#include "media/localisation/LocalizationManager.h"
#include "media/localisation/LocalizedObject.h"
#include "platform/catalogue/DataManager.h"
#include "platform/content_store/ContentStore.h"
#include "platform/downloads/DownloadManager.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/observation/ObservationItem.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

using namespace languagefiles;

// Each run takes the next number before it can suspend, so a run that resumes from its download
// can tell that a newer one has begun. If run 2 starts while run 1 still waits for its file, run 1
// finds 1 != 2 and stops before touching any text.
engine::Routine LocalizationManager::SetSceneLocalizedObjects(Language language) {
    const std::uint64_t pass = ++scenePasses_;
    const std::string name = language.GetLocalizedSceneObjectsDictionaryFileName(world());
    // The name is joined to a folder path for both the read and the download, so it is checked
    // before either. A rejected name still ends the pass, because the narration waits for that
    // flag and would otherwise keep waiting.
    if (!engine::safeFileName(name)) {
        world().log().error("Scene dictionary name rejected: " + name);
        endScenePass(pass, false);
        co_return;
    }
    // A dictionary already on disk is used as it stands and not fetched again. The download's
    // outcome is not examined here: if the file is still missing afterwards, DictionaryFromFile
    // yields nothing and the branch below ends the pass.
    if (!engine::fileExists(ContentStore::FilePath(world()) + kFolder + name)) {
        ensureFolder(ContentStore::FilePath(world()));
        const std::string relative = std::string(kFolder) + name;
        co_await DownloadManager::DownloadFile(world(), relative);
    }
    // A later pass (another scene or language) has taken over and reports for itself.
    if (pass != scenePasses_ || !isCurrent(language)) co_return;
    auto dictionary = DictionaryFromFile(name);
    if (!dictionary) {
        world().log().error("The scene pass for " + language.languageName + " ended: no dictionary " + name);
        endScenePass(pass, false);
        co_return;
    }
    // From here to the end nothing suspends, so labels, components and the end flags are dealt
    // with in one go under the same dictionary.
    sceneDictionary = std::move(*dictionary);
    for (LocalizedObject* object : world().findAll<LocalizedObject>(true))
        SetLocalizedValue(sceneDictionary, *object);
    localizeComponents(sceneDictionary);
    endScenePass(pass, true);
}

// A superseded run must not report, or the flags would speak for a scene or language that is no
// longer wanted. A failed run sets only the ended flag and leaves sceneLocalizationComplete as it
// was.
void LocalizationManager::endScenePass(std::uint64_t pass, bool complete) {
    if (pass != scenePasses_) return;
    if (complete) sceneLocalizationComplete = true;
    sceneLocalizationEnded = true;
}

void LocalizationManager::SetLocalizedValue(const Dictionary& dictionary, LocalizedObject& object) {
    auto* label = object.getComponent<engine::Text>();
    if (!label) return;
    // The key has to be read before the text is overwritten, since on first use it may be formed
    // from the text the label shows. A key without a value leaves the label unchanged.
    const std::string key = object.LocalKey();
    if (key.empty()) return;
    if (auto value = SetLocalizedValue(dictionary, key))
        label->text = *value;
    else if (warnLocalizationErrors)
        world().log().warning("Error, missing value for: " + object.sceneObject().name());
}

namespace {

// The question as it should read, or null when nothing changes; shared question assets are never
// written, the list gets a new record instead.
std::shared_ptr<Question> translatedQuestion(LocalizationManager& manager, const Dictionary& dictionary,
                                             const Question& question) {
    std::shared_ptr<Question> copy;
    // The copy is made on the first translation found and reused for the rest. With three answers
    // of which only the second has a value, the result is one new record with one changed answer;
    // with no value at all, the pointer stays null and the caller keeps its question.
    auto own = [&]() -> Question& {
        if (!copy) copy = std::make_shared<Question>(question);
        return *copy;
    };
    if (auto text = manager.SetLocalizedValue(dictionary, question.questionTextKey))
        own().questionText = *text;
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
        const Answer& answer = question.answers[i];
        // An answer without text stays without text, and skipping it also avoids a lookup that
        // could log a warning.
        if (answer.answerText.empty()) continue;
        if (auto text = manager.SetLocalizedValue(dictionary, answer.answerTextKey))
            own().answers[i].answerText = *text;
    }
    return copy;
}

} // namespace

// Works from the type registry instead of known classes: a component takes part when its type is
// registered and can be reached through fromComponent, and the others are passed over.
void LocalizationManager::localizeComponents(const Dictionary& dictionary) {
    auto& registry = engine::TypeRegistry::instance();
    const std::string marker = kKeyPropertyMarker;
    world().forEachObject(
        [&](engine::SceneObject& object) {
            for (const auto& owned : object.components()) {
                engine::Component* component = owned.get();
                const engine::TypeInfo* type = component ? registry.of(*component) : nullptr;
                if (!type || !type->fromComponent) continue;
                void* self = type->fromComponent(component);
                if (!self) continue;
                // The property's value is the key, and its name leads to the field to fill. For
                // "TitleLocalizationKey" the marker is dropped and "Title" becomes "title", so the
                // first string field with "title" in its name receives the translation. Renaming
                // either one can break the pairing.
                registry.forEachProperty(*type, self, [&](const engine::PropertyInfo& property, void* owner) {
                    if (property.name.find(marker) == std::string::npos) return;
                    auto value = SetLocalizedValue(dictionary, property.get(owner));
                    if (!value) return;
                    auto field = FindMatchingField(*type, self, property.name);
                    std::string* target = field ? field.field->stringPtr(field.object) : nullptr;
                    if (target)
                        *target = *value;
                    else if (warnLocalizationErrors)
                        world().log().warning(fmt::format("Error on: {0} seaching for: {1} to match: {2}",
                                                          object.name(), *value, property.name));
                });
                // These items are held by value, so they are changed in place. A prompt or icon
                // text that is empty stays empty even when its key has a translation.
                registry.forEachListOf<ObservationItem>(
                    *type, self, [&](std::vector<ObservationItem>& items, const engine::FieldInfo&) {
                        for (ObservationItem& item : items) {
                            if (!item.promptText.empty())
                                if (auto text = SetLocalizedValue(dictionary, item.promptKey))
                                    item.promptText = *text;
                            if (!item.iconText.empty())
                                if (auto text = SetLocalizedValue(dictionary, item.iconTextKey))
                                    item.iconText = *text;
                        }
                    });
                // Only this list's slot is pointed at the translated record; other holders of the
                // old one go on seeing the old text. Null slots are skipped.
                registry.forEachListOf<std::shared_ptr<Question>>(
                    *type, self,
                    [&](std::vector<std::shared_ptr<Question>>& questions, const engine::FieldInfo&) {
                        for (auto& question : questions)
                            if (question)
                                if (auto copy = translatedQuestion(*this, dictionary, *question))
                                    question = copy;
                    });
                // Here the list owns its questions, so the translated copy is assigned back over
                // the element.
                registry.forEachListOf<Question>(
                    *type, self, [&](std::vector<Question>& questions, const engine::FieldInfo&) {
                        for (auto& question : questions)
                            if (auto copy = translatedQuestion(*this, dictionary, question)) question = *copy;
                    });
            }
        },
        false);
}
