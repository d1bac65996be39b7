#pragma once
// The content downloader: a first-in, first-out queue of modules fetched one at a time in 20 MiB ranged
// parts. Its single-file and text fetches and the reachability probe are the content store's
// (ContentStore), kept here under the names other code and scene data use. Nearly all state is
// class-wide (one per world, DownloadManager::of); the component owns the timed sequences. Files are
// written under a temporary name and renamed into place only when complete.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/content_store/ContentStore.h"
#include "platform/downloads/LibraryHooks.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class World;
} // namespace engine

class MultiplatformSetup;
class UserGroupSource;

struct QueueStruct {
    ModulePtr module; // an entry without a module is an empty slot
    bool isAssetBundle = false;
    bool isMultiVideo = false;
};

class DownloadManager : public engine::Component {
public:
    static constexpr std::int64_t kChunkSize = 20971520; // 20 MiB

    // Class-wide state of one world.
    struct ClassState {
        bool isDownloading = false;
        bool isCancelling = false;
        bool multiVidDownloading = false;
        float loadPercent = 0.0f;
        std::string platformString;
        // The route the world-space library takes (setting "isUsingAndroidDownloads"); the transfers
        // here always move the bytes.
        bool isUsingAndroidDownloads = true;
        engine::CallbackList<> DownloadComplete;          // one-shot
        engine::CallbackList<> AllAssetsDownloadComplete; // never invoked
        engine::CallbackList<> ModuleDownloadComplete;
        // The library told of each module's end: the world-space one, else the screen-space one.
        engine::Ref<WorldSpaceLibrary> libraryController;
        engine::Ref<ScreenSpaceLibrary> ssLibraryController;
        std::deque<QueueStruct> downloadQueue;
        bool cancelCurrentDownload = false;
        ModulePtr currentDownloadingModule;
        int DownloadCount = 0;

        // A transfer ended without its file (logged); the library's own notice for this comes later.
        engine::CallbackList<const ModulePtr&> ModuleDownloadFailed;

        // A module transfer runs (kept even when the library clears isDownloading for its display).
        bool moduleTransferRunning = false;
        bool androidSettingRead = false;
        engine::Ref<DownloadManager> owner;
    };
    static ClassState& of(engine::World& world);

    // The component that owns the sequences: one on a surviving object named "DownloadManager", made on
    // first use. Components placed in scenes forward their queue calls to it.
    static DownloadManager& Instance(engine::World& world);

    engine::Ref<MultiplatformSetup> multiplatformSetup;
    // The signed-in user group's holder (LoginHolder).
    engine::Ref<UserGroupSource> loginHolder;

    // Empty queue (modules still marked queued are released), library controllers, platform id string
    // (the one the scene's set-up published, else platformId when given, else the world's platform,
    // else "SteamVR"), user-group holder; sets isInitialized. Finding no library controller is no error.
    void DownloadManagerSetup();
    void DownloadManagerSetup(const std::string& platformId);

    void QueueAssetBundleModule(const ModulePtr& module);
    void QueueVideoModule(const ModulePtr& module);
    void QueueMultiVidBundleModule(const ModulePtr& module);
    // 0: the running transfer (nothing happens when none runs); n >= 1: the n-th queued module.
    void CancelDownload(int downloadIndex);
    // A video module whose subtitle file is missing fetches it again in the background; the module
    // plays without waiting for it. True when a fetch started.
    bool FetchMissingSubtitle(const ModulePtr& module);

    // Timed sequences owned by this component.
    engine::Routine DownloadCallout();
    engine::Routine DownloadAssetBundle(std::string bundleName, ModulePtr module);
    engine::Routine DownloadModuleVideo(std::string videoName, ModulePtr module);
    engine::Routine DownloadMultiVideoAssetBundle(ModulePtr module);
    engine::Routine DownloadAllAssetBundles(ModulePtr module);

    // The content store's fetches and probe (ContentStore). The routines are started by the caller on
    // a component of its own: owner.startRoutine(DownloadManager::DownloadFile(world, "icons/a.png")).
    static engine::Routine DownloadFile(engine::World& world, std::string fileName) {
        return ContentStore::DownloadFile(world, std::move(fileName));
    }
    static engine::Routine DownloadVideoSRT(engine::World& world, std::string fileName) {
        return ContentStore::DownloadVideoSRT(world, std::move(fileName));
    }
    static engine::Routine GetThumbnail(engine::World& world, std::string thumbnail) {
        return ContentStore::GetThumbnail(world, std::move(thumbnail));
    }
    static std::optional<std::string> DownloadFileText(engine::World& world, const std::string& fileName) {
        return ContentStore::DownloadFileText(world, fileName);
    }
    static std::optional<std::string> GetFileText(engine::World& world, const std::string& url) {
        return ContentStore::GetFileText(world, url);
    }
    static bool HasInternet(engine::World& world) { return ContentStore::HasInternet(world); }
    static bool IsOk(engine::World& world) { return ContentStore::IsOk(world); }
    // Kept by the content store, where the app data store waits for it.
    static bool isInitialized(engine::World& world) { return ContentStore::of(world).downloadsInitialized; }
    static bool isUsingAndroidDownloads(engine::World& world);

    // "oculusmobile/", "openvr/", ... for the world's platformString; PlatformFolderFor maps any id.
    static std::string PlatformFolder(engine::World& world);
    static std::string PlatformFolderFor(const std::string& platformId);
    static std::vector<ModulePtr> downloadQueue(engine::World& world);

    // Address and local names.
    static std::string SubtitleName(const std::string& videoName) {
        return ContentStore::SubtitleName(videoName);
    }
    // The Range header values of a file of `size` bytes: "bytes=0-20971519", ...; the last part asks
    // one byte past the end.
    static std::vector<std::string> RangeHeaders(std::int64_t size);
    static std::chrono::milliseconds requestTimeout(engine::World& world) {
        return ContentStore::requestTimeout(world);
    }

    static void describe(engine::TypeBuilder<DownloadManager>& t);

protected:
    void awake() override;

private:
    struct TransferJob;
    struct MultiState;
    engine::Routine transferParts(std::shared_ptr<TransferJob> job);
    engine::Routine bundleTransfer(std::string bundleName, ModulePtr module, bool inner,
                                   std::shared_ptr<TransferJob> result);
    engine::Routine videoTransfer(std::string videoName, ModulePtr module,
                                  std::shared_ptr<TransferJob> result);
    engine::Routine allBundles(ModulePtr module, std::shared_ptr<MultiState> state);
    void endModule(const ModulePtr& module);
    void queueModule(const ModulePtr& module, bool isAssetBundle, bool isMultiVideo);
    // The world-space library when the set-up found one, else the screen-space one, or null.
    ModuleDownloadNotices* notifiedLibrary();
    void notifyComplete();
    void notifyCancelled();
};

// Queues a module the way the library does: CGI as scene bundles, MultiVid as bundles and branch
// videos, the video types as a video. False (nothing queued) for a module without a type, and
// (warned) for a CGI or MultiVid module that names no bundles.
bool queueModuleByType(DownloadManager& downloads, const ModulePtr& module);
