/*
 * Decides which module is fetched next and handles requests to queue, cancel or finish one.
 * Queueing appends an entry to the class-wide queue and starts DownloadCallout on the surviving
 * owner, which starts a transfer only when none runs. Each module transfer ends through endModule
 * and then starts DownloadCallout again, and that is what keeps the queue moving. Cancelling the
 * running transfer only raises a flag that the transfer looks at itself, while a waiting module is
 * taken out of the queue at once.
 */
#include "platform/downloads/DownloadManager.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

using engine::World;

void DownloadManager::queueModule(const ModulePtr& module, bool isAssetBundle, bool isMultiVideo) {
    // Entries with no module never enter the queue here, so DownloadCallout can use the module of
    // the front entry without a check.
    if (!module) return;
    module->isQueued = true;
    of(world()).downloadQueue.push_back({module, isAssetBundle, isMultiVideo});
    // Started on the owner rather than on this component, which may belong to a scene that is
    // about to be left.
    DownloadManager& owner = Instance(world());
    owner.startRoutine(owner.DownloadCallout());
}

void DownloadManager::QueueAssetBundleModule(const ModulePtr& module) {
    queueModule(module, true, false);
}

void DownloadManager::QueueVideoModule(const ModulePtr& module) {
    queueModule(module, false, false);
}

void DownloadManager::QueueMultiVidBundleModule(const ModulePtr& module) {
    queueModule(module, false, true);
}

// Starts at most one transfer per call and does not loop: the next call comes from a new queue
// request or from the end of the transfer.
engine::Routine DownloadManager::DownloadCallout() {
    auto& s = of(world());
    // Both flags are needed, since the library may clear isDownloading for its display while bytes
    // are still moving.
    if (!s.isDownloading && !s.moduleTransferRunning && !s.downloadQueue.empty()) {
        QueueStruct entry = s.downloadQueue.front();
        s.downloadQueue.pop_front();
        entry.module->isQueued = false;
        if (entry.isMultiVideo) {
            startRoutine(DownloadMultiVideoAssetBundle(entry.module));
        } else if (entry.isAssetBundle) {
            const auto& names = entry.module->moduleAssets.bundleNames;
            startRoutine(DownloadAssetBundle(names.empty() ? std::string() : names[0], entry.module));
        } else {
            // The empty name tells the video routine to fetch the module's own video instead of a
            // branch.
            startRoutine(DownloadModuleVideo(std::string(), entry.module));
        }
    }
    co_await engine::wait(0.1f);
}

void DownloadManager::CancelDownload(int downloadIndex) {
    World& w = world();
    auto& s = of(w);
    s.isCancelling = true;
    w.log().info("Cancel Download Index #" + std::to_string(downloadIndex));
    if (downloadIndex == 0) {
        // With nothing running a pending flag would cancel the next transfer at its first look.
        if (!s.moduleTransferRunning) {
            s.isCancelling = false;
            return;
        }
        // Only a request: the transfer sees the flag before its next part or on its next frame,
        // removes its temporary file and sends the cancelled notice itself. isCancelling stays
        // true until endModule clears it.
        s.cancelCurrentDownload = true;
        return;
    }
    if (downloadIndex < 0) {
        w.log().error("Cancel Download Index #" + std::to_string(downloadIndex) + " is not a queue position");
        s.isCancelling = false;
        return;
    }
    // With A, B and C waiting, index 2 empties list[1], and the rebuilt queue is A, C. An index
    // past the end, such as 4, changes nothing and sends no notice. The queue is rebuilt from this
    // copy, so the library still finds the old queue during the notice.
    std::vector<QueueStruct> list(s.downloadQueue.begin(), s.downloadQueue.end());
    auto n = static_cast<std::size_t>(downloadIndex);
    if (n <= list.size() && list[n - 1].module) {
        list[n - 1].module->isQueued = false;
        notifyCancelled();
        list[n - 1] = QueueStruct{};
    }
    s.downloadQueue.clear();
    for (auto& e : list)
        if (e.module) s.downloadQueue.push_back(e);
    s.isCancelling = false;
}

bool DownloadManager::FetchMissingSubtitle(const ModulePtr& module) {
    if (!module) return false;
    const ModType type = module->ModuleType();
    if (type != ModType::Vid2D && type != ModType::Vid360) return false;
    const std::string name = SubtitleName(module->moduleAssets.videoName);
    if (name.empty() || !engine::safeFileName(name)) return false;
    // The subtitle is looked for under its derived name plus .txt, while the fetch below is given
    // the video name.
    if (engine::fileExists(fs::path(ContentStore::FilePath(world())) / (name + ".txt"))) return false;
    DownloadManager& owner = Instance(world());
    owner.startRoutine(DownloadVideoSRT(world(), module->moduleAssets.videoName));
    return true;
}

// The world-space library wins when both references are set; callers must expect null, as a scene
// may hold neither library.
ModuleDownloadNotices* DownloadManager::notifiedLibrary() {
    auto& s = of(world());
    if (WorldSpaceLibrary* library = s.libraryController.get()) return library;
    return s.ssLibraryController.get();
}

void DownloadManager::notifyComplete() {
    if (auto* library = notifiedLibrary()) library->OnModuleDownloadComplete();
}

void DownloadManager::notifyCancelled() {
    if (auto* library = notifiedLibrary()) library->OnModuleDownloadCancelled();
}

// The end of every module transfer, whatever its outcome: the queue may move on and a cancel request
// left over (it came after the last part) must not stop the next transfer.
void DownloadManager::endModule(const ModulePtr& module) {
    auto& s = of(world());
    s.loadPercent = 0.0f;
    s.isDownloading = false;
    s.moduleTransferRunning = false;
    s.cancelCurrentDownload = false;
    s.isCancelling = false;
    if (module) module->isDownloading = false;
}

// The module must not be null. Bundle names are checked before the switch, so a MultiVid module
// with branch videos but no bundles is refused too.
bool queueModuleByType(DownloadManager& downloads, const ModulePtr& module) {
    const ModType type = module->ModuleType();
    if ((type == ModType::CGI || type == ModType::MultiVid) && module->moduleAssets.bundleNames.empty()) {
        downloads.world().log().warning("Module " + module->moduleID + " (" + ModTypeName(type) +
                                        ") names no bundles: nothing to download or play");
        return false;
    }
    switch (type) {
    case ModType::CGI:
        downloads.QueueAssetBundleModule(module);
        return true;
    case ModType::MultiVid:
        downloads.QueueMultiVidBundleModule(module);
        return true;
    case ModType::Vid2D:
    case ModType::Vid360:
        downloads.QueueVideoModule(module);
        return true;
    case ModType::NotSet:
        break;
    }
    return false;
}
