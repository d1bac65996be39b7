#include "library/controllers/LibraryController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"

void removeFirstQueueRow(engine::World& world, std::vector<engine::Ref<engine::SceneObject>>& rows) {
    if (rows.empty()) return;
    if (auto* row = rows.front().get()) world.destroy(*row);
    rows.erase(rows.begin());
}

void LibraryController::start() {
    DownloadManager::Instance(world()).DownloadManagerSetup();
}

void LibraryController::OnModuleDownloadComplete() {
    removeFirstQueueRow(world(), downloadQueueRows);
}

void LibraryController::OnModuleDownloadCancelled() {
    isCancelling = true;
}

void LibraryController::StopDownloads() {
    stopAllRoutines();
    auto& downloads = DownloadManager::of(world());
    downloads.DownloadComplete.clear();
    downloads.AllAssetsDownloadComplete.clear();
    downloads.isDownloading = false;
    if (auto* bar = progressBar.get()) world().destroy(*bar);
    progressBar.reset();
}

void LibraryController::DownloadOrPlayModule() {
    auto& store = DataManager::Instance(world());
    auto module = store.selectedModule;
    if (!module) return;
    if (module->HasAllFiles(store.FilePath())) {
        DownloadManager::Instance(world()).FetchMissingSubtitle(module);
        store.LoadSceneFromModule();
        return;
    }
    if (module->isQueued || module->isDownloading) return;
    if (!DownloadManager::HasInternet(world())) {
        world().log().warning(DownloadManager::IsOk(world()) ? "No connection to the content store"
                                                             : "The content store refused the connection");
        return;
    }
    queueModuleByType(DownloadManager::Instance(world()), module);
}

void LibraryController::describe(engine::TypeBuilder<LibraryController>& t) {
    t.field("progressBar", &LibraryController::progressBar)
        .op("OnModuleDownloadComplete", &LibraryController::OnModuleDownloadComplete)
        .op("OnModuleDownloadCancelled", &LibraryController::OnModuleDownloadCancelled)
        .op("StopDownloads", &LibraryController::StopDownloads)
        .op("DownloadOrPlayModule", &LibraryController::DownloadOrPlayModule)
        .op("StartRootMenu", &LibraryController::StartRootMenu);
}
