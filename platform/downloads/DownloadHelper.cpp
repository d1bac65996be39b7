/*
 * Hands single files to the system download service after checking that the destination name is
 * acceptable. State is kept per world, and Download, GetDownloadProgress and CancelDownload all go
 * through StartIfNeeded, so callers need no set-up step. Download returns the id the other two
 * take; -1 means that nothing was started.
 */
#include "platform/downloads/DownloadHelper.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/net/Http.h"
#include "engine/net/SystemDownloads.h"
#include "platform/content_store/ContentStore.h"
#include "platform/content_store/DataFolder.h"

DownloadHelper::ClassState& DownloadHelper::of(engine::World& world) {
    return world.store<ClassState>();
}

void DownloadHelper::StartIfNeeded(engine::World& world) {
    auto& s = of(world);
    if (s.downloadHelper) return;
    s.BASE_PATH = "file://" + world.paths().dataDir().string() + "/";
    s.downloadHelper = &engine::SystemDownloads::of(world);
}

std::int64_t DownloadHelper::Download(engine::World& world, const std::string& url,
                                      const std::string& destination, const std::string& title) {
    StartIfNeeded(world);
    auto& s = of(world);
    if (!s.downloadHelper) return -1;
    // The destination is a catalogue name; it must stay inside the data folder.
    if (!engine::safeRelativePath(world.paths().dataDir(), destination)) {
        world.log().error("Download: \"" + destination + "\" is not a safe file name");
        return -1;
    }
    if (RefuseOwnFile(world, destination, "Download")) return -1;
    // Set ahead of start and read anew for each download; the stall limit is in seconds, the
    // connect limit in milliseconds.
    s.downloadHelper->setLimits(static_cast<long>(ContentStore::stallTimeout(world).count()),
                                static_cast<long>(ContentStore::connectTimeout(world).count()));
    return s.downloadHelper->start(url, s.BASE_PATH + destination, title);
}

int DownloadHelper::GetDownloadProgress(engine::World& world, std::int64_t downloadId) {
    StartIfNeeded(world);
    auto& s = of(world);
    if (!s.downloadHelper) return -1;
    return s.downloadHelper->progress(downloadId);
}

void DownloadHelper::CancelDownload(engine::World& world, std::int64_t downloadId) {
    StartIfNeeded(world);
    auto& s = of(world);
    if (s.downloadHelper) s.downloadHelper->cancel(downloadId);
}
