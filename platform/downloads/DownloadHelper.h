#pragma once
// Hands file transfers to the platform download service, which writes each file straight into the
// data folder. Class-wide state lives in the world (DownloadHelper::of).
#include <cstdint>
#include <string>

namespace engine {
class SystemDownloads;
class World;
} // namespace engine

class DownloadHelper {
public:
    struct ClassState {
        engine::SystemDownloads* downloadHelper = nullptr; // made on first use
        std::string ACTIVITY_NAME = "engine.Activity";
        std::string CONTEXT = "currentActivity";
        std::string DOWNLOAD_HELPER = "com.oculus.downloadhelper.DownloadHelper";
        std::string BASE_PATH; // "file://" + data folder + "/", set on first use
    };
    static ClassState& of(engine::World& world);

    static void StartIfNeeded(engine::World& world);
    // The download id, or -1 without the service or for a destination that is not a plain name
    // under the data folder.
    static std::int64_t Download(engine::World& world, const std::string& url, const std::string& destination,
                                 const std::string& title);
    // 0 to 100; -1 without the service, or for a failed, cancelled or unknown download.
    static int GetDownloadProgress(engine::World& world, std::int64_t downloadId);
    static void CancelDownload(engine::World& world, std::int64_t downloadId);
};
