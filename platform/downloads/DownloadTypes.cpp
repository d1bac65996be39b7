/*
 * Makes the four download components known to the engine under fixed names, which must stay in
 * step with the names that scene data uses for them.
 */
#include "platform/downloads/DownloadTypes.h"

#include "engine/core/TypeBuilder.h"
#include "platform/downloads/AssetBundleManager.h"
#include "platform/downloads/DownloadAll.h"
#include "platform/downloads/DownloadManager.h"
#include "platform/downloads/ModuleToDownload.h"

void registerDownloadTypes() {
    engine::registerComponent<DownloadManager>("DownloadManager");
    engine::registerComponent<AssetBundleManager>("AssetBundleManager");
    engine::registerComponent<ModuleToDownload>("ModuleToDownload");
    engine::registerComponent<DownloadAll>("DownloadAll");
}
