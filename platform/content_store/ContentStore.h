#pragma once
// The content store as the device reaches it: the base addresses of its library folder and of the
// per-client folders, the data folder fetched files land in, the single-file, subtitle, thumbnail and
// text fetches, and the reachability probe. The app data store and the download manager both build on
// it; it needs neither, so a fetch never makes one of them as a side effect. State is per world.
#include "engine/core/Routine.h"

#include <chrono>
#include <optional>
#include <string>

namespace engine {
struct HttpRequest;
struct HttpResponse;
class World;
} // namespace engine

class ContentStore {
public:
    // Settings keys of the base addresses (an empty ContentUrl means the embedded store).
    static constexpr const char* kContentUrlKey = "ContentUrl";
    static constexpr const char* kClientUrlKey = "clientURL";

    struct ClassState {
        // Cleared by a probe that reached the store and was refused; it stays cleared.
        bool IsOk = true;
        bool HasInternetReturnValue = false;
        // Set by the download manager's set-up; the app data store waits for it before it reads the
        // catalogue.
        bool downloadsInitialized = false;
    };
    static ClassState& of(engine::World& world);

    // The data folder followed by "/".
    static std::string FilePath(engine::World& world);
    // Base address of the store's library folder, ending with "/".
    static std::string ContentUrl(engine::World& world);
    // Base address of the per-client folders, ending with "/" (empty setting: below ContentUrl).
    static std::string clientURL(engine::World& world);
    // The embedded content store beside the executable: file://<its folder>/demo/store/.
    static std::string EmbeddedStoreUrl();
    // The "requestTimeoutSeconds" setting (5 s when unset or not positive).
    static std::chrono::milliseconds requestTimeout(engine::World& world);
    // Every transfer that runs beside the frame loop fails once it moved less than one byte a
    // second for "stallTimeoutSeconds" (30 s), or could not connect within "connectTimeoutSeconds"
    // (10 s).
    static std::chrono::seconds stallTimeout(engine::World& world);
    static std::chrono::milliseconds connectTimeout(engine::World& world);
    // The time settings above, checked at start: false with an error naming the key when one is not
    // a number of seconds in its range (requests and connects 0.1 to 3600 s, stalls 1 to 3600 s).
    static bool CheckTimeSettings(engine::World& world, std::string& error);
    // A request with the stall and connect limits of this world.
    static void applyTransferLimits(engine::World& world, engine::HttpRequest& request);

    // The routines are started by the caller on a component of its own:
    //   owner.startRoutine(ContentStore::DownloadFile(world, "icons/a.png"));
    // A fetched file is written atomically into the data folder; a failed fetch writes nothing.
    static engine::Routine DownloadFile(engine::World& world, std::string fileName);
    static engine::Routine DownloadVideoSRT(engine::World& world, std::string fileName);
    static engine::Routine GetThumbnail(engine::World& world, std::string thumbnail);
    // Blocking, with the request time-out; nothing on a failure.
    static std::optional<std::string> DownloadFileText(engine::World& world, const std::string& fileName);
    static std::optional<std::string> GetFileText(engine::World& world, const std::string& url);
    // The probe: a blocking HEAD of ContentUrl + "AppDataTemplate.json" on every call.
    static bool HasInternet(engine::World& world);
    static bool IsOk(engine::World& world) { return of(world).IsOk; }

    // clip.mp4 -> clip.srt, intro.webm -> intro.srt, anything else -> "" (no subtitles).
    static std::string SubtitleName(const std::string& videoName);
};

// A response that arrived with a 2xx status, and what to log for one that did not.
bool transferSucceeded(const engine::HttpResponse& response);
std::string transferFailure(const engine::HttpResponse& response);
