/*
 * Switches the language behind a fade: a request starts a routine that fades out, waits a second,
 * hands the language to the manager and fades in after another second. The waits are fixed times,
 * so the fade in does not depend on the manager's own routine having ended.
 */
#include "media/localisation/ChangeLangugeAndUpdate.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/fades/Fader.h"
#include "media/localisation/LocalizationManager.h"

void ChangeLangugeAndUpdate::start() {
    // References that are already set are kept; the world is searched just for empty ones.
    if (!localizationManager) localizationManager = world().findFirst<LocalizationManager>(true);
    if (!fader) fader = world().findFirst<Fader>();
}

void ChangeLangugeAndUpdate::StartFadeAndChangeLanguage(std::string language) {
    startRoutine(fadeAndChange(std::move(language)));
}

engine::Routine ChangeLangugeAndUpdate::fadeAndChange(std::string language) {
    world().log().info("fading and changing language");
    if (fader) fader->StartFadeOut();
    co_await engine::wait(1.0f);
    // Nothing but the name is filled in, which is what the manager compares languages by.
    Language chosen;
    chosen.languageName = language;
    // Started on the manager, which outlives this scene when a restart follows the switch.
    if (LocalizationManager* manager = localizationManager.get())
        manager->startRoutine(manager->SetLanguage(chosen));
    else
        world().log().error("fading and changing language: there is no language manager");
    co_await engine::wait(1.0f);
    if (fader) fader->StartFadeIn();
}

void ChangeLangugeAndUpdate::describe(engine::TypeBuilder<ChangeLangugeAndUpdate>& t) {
    t.base<engine::Component>();
    t.field("localizationManager", &ChangeLangugeAndUpdate::localizationManager)
        .field("fader", &ChangeLangugeAndUpdate::fader)
        .op("StartFadeAndChangeLanguage", &ChangeLangugeAndUpdate::StartFadeAndChangeLanguage);
}
