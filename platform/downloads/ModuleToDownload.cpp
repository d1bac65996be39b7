/*
 * Carries one selected module through the platform download service instead of the ranged
 * transfers. On waking, the component takes the selected module, derives its address and file name
 * with RowTransfer and starts the download; update then polls the percentage until the file is
 * complete or has failed. The module's queued and downloading flags are set only after the service
 * returned an id, and both finish and CancelDownload clear them. A downloadId of -1 means there is
 * nothing to follow.
 */
#include "platform/downloads/ModuleToDownload.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadHelper.h"
#include "platform/downloads/DownloadManager.h"

#include <string_view>

// On false the two outputs may be partly filled and must be ignored.
bool ModuleToDownload::RowTransfer(engine::World& world, const Module& module, std::string& url,
                                   std::string& fileName) {
    const std::string base = ContentStore::ContentUrl(world);
    Module copy = module;
    switch (copy.ModuleType()) {
    case ModType::CGI:
        if (module.moduleAssets.bundleNames.empty()) return false;
        fileName = module.moduleAssets.bundleNames[0];
        url = base + "AssetBundles/oculusmobile/";
        break;
    case ModType::Vid360:
        fileName = module.moduleAssets.videoName;
        // On Cardboard "tour.mp4" becomes "tour.webm": the cut keeps the dot. Only the local name
        // changes, not the module's record.
        if (DownloadManager::of(world).platformString == "Cardboard" && fileName.size() > 4 &&
            std::string_view(fileName).ends_with(".mp4"))
            fileName = fileName.substr(0, fileName.size() - 3) + "webm";
        url = base + "Videos/oculusmobile/";
        break;
    default:
        return false;
    }
    if (fileName.empty()) return false;
    // Only the address is encoded; fileName stays plain because it is also the name on disk.
    url += engine::percentEncode(fileName);
    if (url.rfind("http:", 0) == 0) url = "https:" + url.substr(5);
    return true;
}

void ModuleToDownload::awake() {
    module = DataManager::Instance(world()).selectedModule;
    if (!module) {
        world().log().warning("ModuleToDownload: no module is selected");
        return;
    }
    std::string url, fileName;
    if (!RowTransfer(world(), *module, url, fileName)) {
        // Marking such a module would leave it queued for good.
        world().log().warning("ModuleToDownload: " + module->moduleID +
                              " has no file for the platform route");
        return;
    }
    if (module->ModuleType() == ModType::Vid360)
        startRoutine(ContentStore::DownloadVideoSRT(world(), module->moduleAssets.videoName));
    downloadId = DownloadHelper::Download(world(), url, fileName, fileName);
    if (downloadId < 0) {
        world().log().error("ModuleToDownload: the download of " + fileName + " did not start");
        return;
    }
    module->isQueued = true;
    module->isDownloading = true;
}

void ModuleToDownload::update() {
    // Rows that never got an id, or whose transfer was cancelled, stay idle here.
    if (!isBeingUpdated || downloadId < 0 || !module) return;
    int percent = DownloadHelper::GetDownloadProgress(world(), downloadId);
    // A negative value covers failed, cancelled and unknown downloads alike, so the row ends in
    // each case.
    if (percent < 0) {
        world().log().error("ModuleToDownload: the download of " + module->moduleID + " failed");
        finish();
        return;
    }
    // 45 percent gives 0.45; the row finishes only once the service reports the full 100.
    progress = static_cast<float>(percent) / 100.0f;
    if (progress >= 1.0f) finish();
}

void ModuleToDownload::finish() {
    if (module) {
        module->isQueued = false;
        module->isDownloading = false;
    }
    downloadId = -1;
    world().destroy(sceneObject());
}

// Unlike finish, this leaves the scene object in place; its removal is up to the caller.
void ModuleToDownload::CancelDownload() {
    if (downloadId >= 0) DownloadHelper::CancelDownload(world(), downloadId);
    downloadId = -1;
    if (module) {
        module->isQueued = false;
        module->isDownloading = false;
    }
}

void ModuleToDownload::describe(engine::TypeBuilder<ModuleToDownload>& t) {
    t.field("isBeingUpdated", &ModuleToDownload::isBeingUpdated)
        .op("CancelDownload", &ModuleToDownload::CancelDownload);
}
