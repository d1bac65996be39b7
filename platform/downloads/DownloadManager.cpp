/*
 * Sets up and answers questions about the download state that all components of one world share.
 * DownloadManagerSetup empties the queue, finds the library to notify and settles the platform
 * string, which PlatformFolder later turns into a part of the content address. Instance makes the
 * component that runs the timed sequences, and the set-up hands it the scene references it found.
 * The initialized flag is raised last, when all of this is in place.
 */
#include "platform/downloads/DownloadManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "platform/PlatformId.h"
#include "platform/UserGroup.h"
#include "platform/platform_setup/MultiplatformSetup.h"

#include <algorithm>

using engine::World;

DownloadManager::ClassState& DownloadManager::of(World& world) {
    return world.store<ClassState>();
}

bool DownloadManager::isUsingAndroidDownloads(World& world) {
    auto& s = of(world);
    // The setting is read once and then served from the class state; awake clears this flag, so a
    // newly woken component reads it afresh.
    if (!s.androidSettingRead) {
        s.androidSettingRead = true;
        s.isUsingAndroidDownloads = engine::Settings::of(world).getBool("isUsingAndroidDownloads", true);
    }
    return s.isUsingAndroidDownloads;
}

DownloadManager& DownloadManager::Instance(World& world) {
    auto& s = of(world);
    if (s.owner) return *s.owner;
    // The sequences run on a surviving object of their own, so leaving a library scene mid-transfer
    // does not cut the transfer off; components placed in scenes forward to it.
    auto& o = world.persistentScene().createObject("DownloadManager");
    auto& dm = o.addComponent<DownloadManager>();
    s.owner = &dm;
    return dm;
}

void DownloadManager::awake() {
    of(world()).androidSettingRead = false;
    isUsingAndroidDownloads(world());
}

// The match is exact and case-sensitive. Results end in a slash because callers append the file
// name directly; an unknown id gives an empty string, so the address then has no platform part.
std::string DownloadManager::PlatformFolderFor(const std::string& platformId) {
    if (platformId == "Go" || platformId == "Quest") return "oculusmobile/";
    if (platformId == "SteamVR") return "openvr/";
    if (platformId == "Rift") return "pc/";
    if (platformId == "Cardboard") return "android/";
    if (platformId == "iOS") return "iOS/";
    return "";
}

std::string DownloadManager::PlatformFolder(World& world) {
    return PlatformFolderFor(of(world).platformString);
}

// A snapshot in queue order: the module at index i is the one CancelDownload(i + 1) removes.
std::vector<ModulePtr> DownloadManager::downloadQueue(World& world) {
    std::vector<ModulePtr> out;
    for (auto& e : of(world).downloadQueue)
        if (e.module) out.push_back(e.module);
    return out;
}

std::vector<std::string> DownloadManager::RangeHeaders(std::int64_t size) {
    std::vector<std::string> out;
    // A size of 50000000 gives three parts, starting at 0, 20971520 and 41943040; a size of 0
    // gives none.
    for (std::int64_t pos = 0; pos < size; pos += kChunkSize)
        out.push_back("bytes=" + std::to_string(pos) + "-" +
                      std::to_string(std::min(pos + kChunkSize - 1, size)));
    return out;
}

void DownloadManager::DownloadManagerSetup() {
    DownloadManagerSetup(std::string());
}

void DownloadManager::DownloadManagerSetup(const std::string& platformId) {
    World& w = world();
    auto& s = of(w);
    // Modules dropped with the old queue would otherwise stay marked queued.
    for (auto& e : s.downloadQueue)
        if (e.module) e.module->isQueued = false;
    s.downloadQueue.clear();
    s.libraryController = w.findFirst<WorldSpaceLibrary>();
    // Looked for only without a world-space library, so at most one of the two references is set.
    s.ssLibraryController = s.libraryController ? nullptr : w.findFirst<ScreenSpaceLibrary>();
    multiplatformSetup = w.findFirst<MultiplatformSetup>();
    // The leading :: is needed because the parameter of the same name hides the function.
    if (const std::string& published = ::platformId(w); !published.empty())
        s.platformString = published;
    else if (!platformId.empty())
        s.platformString = platformId;
    else if (!w.platform().empty())
        s.platformString = w.platform();
    else
        s.platformString = "SteamVR";
    loginHolder = w.findFirst<UserGroupSource>(true);
    // The owner runs the transfers and reads its own loginHolder there, so what a scene's
    // component found must be copied to it.
    if (s.owner && s.owner.get() != this) {
        s.owner->multiplatformSetup = multiplatformSetup;
        s.owner->loginHolder = loginHolder;
    }
    ContentStore::of(w).downloadsInitialized = true;
}

void DownloadManager::describe(engine::TypeBuilder<DownloadManager>& t) {
    t.field("multiplatformSetup", &DownloadManager::multiplatformSetup);
    t.field("loginHolder", &DownloadManager::loginHolder);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    t.op("DownloadManagerSetup",
         static_cast<void (DownloadManager::*)()>(&DownloadManager::DownloadManagerSetup));
    t.op("CancelDownload", &DownloadManager::CancelDownload);
}
