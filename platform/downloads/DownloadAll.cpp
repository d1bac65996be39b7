/*
 * Runs a batch download of the modules whose files are missing and keeps the buttons and status
 * text in step with it. startUp waits for the catalogue, then subscribes to module selection to
 * learn the current play button. DownloadAllModules starts DownloadMissingModules, which stops the
 * library's downloads, queues the missing modules and polls their flags frame by frame.
 * CancelDownload is the common end of a run, whether finished, offline or cancelled; runModules_
 * tells it which queue entries belong to the run.
 */
#include "platform/downloads/DownloadAll.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"
#include "platform/downloads/LibraryHooks.h"

#include <algorithm>

namespace {

void setCollider(engine::Button* button, bool on) {
    if (!button) return;
    if (auto* c = button->getComponent<engine::Collider>()) c->setEnabled(on);
}

void setShown(engine::Button* button, bool on) {
    if (button) button->sceneObject().setActive(on);
}

} // namespace

void DownloadAll::validate(engine::Validation& v) {
    if (!statusText) v.fail("statusText", "is not set");
    if (!cancelAllDownloadsButton) v.fail("cancelAllDownloadsButton", "is not set");
}

engine::Button* DownloadAll::downloadAllButton() const {
    return statusText ? statusText->getComponentInParent<engine::Button>(true) : nullptr;
}

std::vector<ModulePtr> DownloadAll::GetModsToDownload(const MasterData& masterData) {
    const std::string folder = DataManager::Instance(world()).FilePath();
    std::vector<ModulePtr> out;
    for (auto& m : masterData.AllModules())
        if (m && m->ModuleType() != ModType::NotSet && !m->HasAllFiles(folder)) out.push_back(m);
    return out;
}

bool DownloadAll::NeedsModules() {
    auto& data = DataManager::Instance(world());
    return data.localData && !GetModsToDownload(*data.localData).empty();
}

void DownloadAll::setStatus() {
    if (statusText) statusText->text = NeedsModules() ? preDownloadString : postDownloadString;
}

void DownloadAll::start() {
    startRoutine(startUp());
}

engine::Routine DownloadAll::startUp() {
    if (auto* b = downloadAllButton()) b->interactable = false;
    setShown(cancelAllDownloadsButton.get(), false);
    DataManager* data = &DataManager::Instance(world());
    // The status depends on the catalogue, so the button stays non-interactable until that is
    // ready.
    while (!data->appDataReady)
        co_await engine::nextFrame();
    setStatus();
    if (auto* b = downloadAllButton()) b->interactable = NeedsModules();
    if (auto* library = world().findFirst<WorldSpaceLibrary>())
        library->OnModuleSelection.add(*this, [this](engine::Button* b) { SetPlayButtonInteractivity(b); });
}

void DownloadAll::SetPlayButtonInteractivity(engine::Button* button) {
    if (!button) return;
    // Remembered even during a run, so that CancelDownload can unlock the button selected last.
    playButton = button;
    setCollider(button, !isDownloadingAll);
}

void DownloadAll::DownloadAllModules() {
    // The routine yields a frame before it can reach CancelDownload, so the collider goes off here
    // first and the end of the run decides whether it comes back on.
    run_ = startRoutine(DownloadMissingModules());
    setCollider(downloadAllButton(), false);
}

engine::Routine DownloadAll::DownloadMissingModules() {
    if (auto* library = world().findFirst<WorldSpaceLibrary>()) library->StopDownloads();
    co_await engine::nextFrame();
    isDownloadingAll = true;
    SetPlayButtonInteractivity(playButton.get());
    bool reachable = DownloadManager::HasInternet(world());
    if (reachable) {
        setShown(cancelAllDownloadsButton.get(), true);
        auto& data = DataManager::Instance(world());
        runModules_ = data.localData ? GetModsToDownload(*data.localData) : std::vector<ModulePtr>{};
        auto& downloads = DownloadManager::Instance(world());
        for (auto& m : runModules_) {
            // A module already waiting or loading is not queued twice, but it stays in runModules_
            // and is waited for, counted and cancelled with the rest.
            if (m->isQueued || m->isDownloading) continue;
            queueModuleByType(downloads, m);
        }
        for (;;) {
            // Progress comes from the flags alone, so a failed module counts as done once both are
            // clear. With 5 modules and 3 pending the number is 5 - 3 + 1, giving "Downloading
            // 3/5"; an empty run leaves the loop at once.
            auto pending = std::count_if(runModules_.begin(), runModules_.end(),
                                         [](const ModulePtr& m) { return m->isQueued || m->isDownloading; });
            if (pending == 0) break;
            if (statusText)
                statusText->text =
                    whileDownloadString +
                    std::to_string(runModules_.size() - static_cast<std::size_t>(pending) + 1) + "/" +
                    std::to_string(runModules_.size());
            co_await engine::nextFrame();
        }
    }
    CancelDownload();
}

void DownloadAll::CancelDownload() {
    world().log().info("Ending All Downloads");
    setShown(cancelAllDownloadsButton.get(), false);
    if (isDownloadingAll) {
        // The run's modules still waiting leave the queue (from the back, so positions hold), then
        // the run's transfer in progress stops.
        auto& downloads = DownloadManager::Instance(world());
        // A copy, so cancelling does not disturb the loop over it. Positions passed to the manager
        // start at 1, hence i - 1 as the index, and 0 stands for the transfer in progress. With
        // the run's modules at 1 and 3, cancelling 1 first would move the other to 2.
        auto queue = DownloadManager::downloadQueue(world());
        auto ours = [&](const ModulePtr& m) {
            return std::find(runModules_.begin(), runModules_.end(), m) != runModules_.end();
        };
        for (int i = static_cast<int>(queue.size()); i >= 1; --i)
            if (ours(queue[static_cast<std::size_t>(i - 1)])) downloads.CancelDownload(i);
        if (std::any_of(runModules_.begin(), runModules_.end(),
                        [](const ModulePtr& m) { return m->isDownloading; }))
            downloads.CancelDownload(0);
    }
    runModules_.clear();
    setStatus();
    // Cleared before SetPlayButtonInteractivity, which reads it to decide whether the play button
    // gets its collider back.
    isDownloadingAll = false;
    if (auto* play = playButton.get()) {
        SetPlayButtonInteractivity(play);
        // Once per button: every run ends here, and a click must not play or queue twice.
        bool added = std::any_of(playActionAdded_.begin(), playActionAdded_.end(),
                                 [play](const engine::Ref<engine::Button>& b) { return b.get() == play; });
        if (!added) {
            playActionAdded_.emplace_back(play);
            // The listener holds the world and looks the library up at each click, so it does not
            // depend on this component.
            engine::World* w = &world();
            play->onClick.addListener([w] {
                if (auto* library = w->findFirst<WorldSpaceLibrary>()) library->DownloadOrPlayModule();
            });
        }
    }
    setCollider(downloadAllButton(), NeedsModules());
    // After a cancel in mid-run this ends the polling routine; left running, it would find
    // runModules_ empty and come through here a second time.
    stopAllRoutines();
}

void DownloadAll::describe(engine::TypeBuilder<DownloadAll>& t) {
    t.field("cancelAllDownloadsButton", &DownloadAll::cancelAllDownloadsButton)
        .field("playButton", &DownloadAll::playButton)
        .field("statusText", &DownloadAll::statusText)
        .field("preDownloadString", &DownloadAll::preDownloadString)
        .field("whileDownloadString", &DownloadAll::whileDownloadString)
        .field("postDownloadString", &DownloadAll::postDownloadString)
        .field("isDownloadingAll", &DownloadAll::isDownloadingAll)
        .op("DownloadAllModules", &DownloadAll::DownloadAllModules)
        .op("CancelDownload", &DownloadAll::CancelDownload);
}
