/*
 * Carries the disclaimer from the catalogue to the screen and the user's acceptance back to the
 * catalogue. start hides the accept button and runs GetDisclaimer, which settles on one text and,
 * only if that differs from loadFailedText, shows the button and binds UserAccepts to it.
 * UserAccepts then saves the acceptance and leaves for the library scene, by way of a fade if a
 * Fader exists.
 */
#include "library/disclaimers/DisclaimerManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interaction/fades/Fader.h"
#include "interaction/gaze/SelectionRadial.h"
#include "library/launch/LaunchManager.h"
#include "library/ui/ButtonBehavior.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"

// The button is hidden before the routine is started, because GetDisclaimer may be the one to show
// it again.
void DisclaimerManager::start() {
    if (auto* accept = acceptButton.get()) accept->sceneObject().setActive(false);
    startRoutine(GetDisclaimer());
}

void DisclaimerManager::validate(engine::Validation& v) {
    if (!acceptButton) v.fail("acceptButton", "is required");
    if (!disclaimerText) v.fail("disclaimerText", "is required");
}

// A contentUrl containing "://" is returned unchanged. A name such as "texts/a.txt" must first
// pass the relative-path check against FilePath(), and is then appended to ContentUrl() with no
// separator put between them.
std::optional<std::string> DisclaimerManager::TextAddress(engine::World& world,
                                                          const std::string& contentUrl) {
    if (contentUrl.find("://") != std::string::npos) return contentUrl;
    if (!engine::safeRelativePath(DataManager::Instance(world).FilePath(), contentUrl)) return std::nullopt;
    return DataManager::Instance(world).ContentUrl() + contentUrl;
}

engine::Routine DisclaimerManager::GetDisclaimer() {
    auto& w = world();
    auto data = DataManager::Instance(w).localData;
    // Starting from the fallback means that a branch which finds no text has nothing to do:
    // missing catalogue, no internet, rejected address and failed or empty download all end with
    // it.
    std::string shown = loadFailedText;
    if (!data) {
        w.log().warning("No catalogue, so no disclaimer to show");
    } else if (Disclaimer& disclaimer = data->disclaimer; !disclaimer.bodyText.empty()) {
        shown = disclaimer.bodyText;
    } else if (DownloadManager::HasInternet(w)) {
        auto address = TextAddress(w, disclaimer.contentUrl);
        if (!address) w.log().error("Disclaimer address rejected: " + disclaimer.contentUrl);
        // A rejected address skips the download and takes the same route as a failed one.
        auto text = address ? DownloadManager::GetFileText(w, *address) : std::nullopt;
        if (text) disclaimer.bodyText = *text;
        if (!disclaimer.bodyText.empty()) shown = disclaimer.bodyText;
    }
    if (auto* label = disclaimerText.get()) {
        // The text comes from outside: shown as it stands, never as markup.
        label->supportRichText = false;
        label->text = shown;
    }
    // This comparison is the test for success, so without a real text the user gets no button to
    // accept with.
    if (shown != loadFailedText) {
        if (auto* accept = acceptButton.get()) {
            accept->sceneObject().setActive(true);
            accept->onClick.add(*this, [this] { UserAccepts(); });
            if (auto* adapter = ButtonBehavior::GetButtonBehavior(accept))
                adapter->sRadial = w.findFirst<SelectionRadial>();
        }
    }
    // The only suspension point in the body, and what makes this function a coroutine; all the
    // steps above run in one go.
    co_await engine::nextFrame();
}

void DisclaimerManager::UserAccepts() {
    // A second press during the fade would load the library twice.
    if (accepted_) return;
    accepted_ = true;
    auto& w = world();
    w.log().info("User Accepts");
    // Without a catalogue there is nothing to save, but the change of scene still goes ahead.
    auto& store = DataManager::Instance(w);
    if (store.localData) {
        store.localData->disclaimer.userAccepted = true;
        store.SaveJsonToFile(store.appDataFile, *store.localData);
    }
    if (auto* fader = w.findFirst<Fader>()) {
        fader->FadeOutAndLoadScene(LaunchManager::kLibraryScene);
    } else {
        w.log().warning("No fader in the disclaimer scene: loading the library at once");
        engine::SceneManager::of(w).loadScene(LaunchManager::kLibraryScene);
    }
}

void DisclaimerManager::describe(engine::TypeBuilder<DisclaimerManager>& t) {
    t.field("acceptButton", &DisclaimerManager::acceptButton)
        .field("disclaimerText", &DisclaimerManager::disclaimerText)
        .field("loadFailedText", &DisclaimerManager::loadFailedText)
        .op("UserAccepts", &DisclaimerManager::UserAccepts);
}
