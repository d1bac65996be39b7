/*
 * Works out where content lives and fetches it from there. The download routines check the name,
 * build the address and leave the transfer to fetchToFile, which polls once per frame and writes
 * the file. DownloadFileText, GetFileText and HasInternet instead block the caller until the reply
 * or the request time-out. Time limits are read from the settings at each use, and
 * CheckTimeSettings reports the values that millisecondsOf would replace with defaults. The folder
 * and base addresses end in a slash, so callers can append names directly.
 */
#include "platform/content_store/ContentStore.h"

#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/io/Files.h"
#include "engine/io/Strings.h"
#include "engine/net/Http.h"
#include "engine/net/NetService.h"
#include "platform/content_store/DataFolder.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;
using engine::World;

namespace {

// Empty stays empty rather than turning into "/".
std::string withSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

// Each segment of a relative name percent-encoded, the separators kept.
std::string encodeRelative(std::string_view relative) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        std::size_t slash = relative.find('/', from);
        // Encoding the whole name at once would encode the separators too: "a b/c.mp4" becomes
        // "a%20b/c.mp4". Without a further slash the count is larger than what remains, and substr
        // then takes the rest.
        out += engine::percentEncode(relative.substr(from, slash - from));
        if (slash == std::string_view::npos) break;
        out += '/';
        from = slash + 1;
    }
    return out;
}

// A GET polled once per frame; the result is written to `local` atomically when it succeeded.
engine::Routine fetchToFile(World& world, std::string url, fs::path local, bool logFailure) {
    engine::HttpRequest req;
    req.url = url;
    ContentStore::applyTransferLimits(world, req);
    auto pending = engine::http(world).start(std::move(req));
    while (!pending->done())
        co_await engine::nextFrame();
    const engine::HttpResponse& r = pending->response();
    // Returns before the write, so a failed transfer leaves an earlier copy of the file in place.
    // logFailure covers only this case; a failed write is logged in any case.
    if (!transferSucceeded(r)) {
        if (logFailure) world.log().warning(transferFailure(r));
        co_return;
    }
    std::string error;
    if (!engine::atomicWrite(local, r.body, &error))
        world.log().error("Cannot write " + local.string() + ": " + error);
}

} // namespace

// Both tests must hold: a reply that is ok() but has status 304 still counts as failed, since its
// body is not the file.
bool transferSucceeded(const engine::HttpResponse& response) {
    return response.ok() && response.status >= 200 && response.status < 300;
}

// Falls back to the error's name so that a log line is not left blank.
std::string transferFailure(const engine::HttpResponse& response) {
    return response.errorMessage.empty() ? std::string(engine::httpErrorName(response.error))
                                         : response.errorMessage;
}

// State kept per world: HasInternet records its result here, and DataManager waits on
// downloadsInitialized.
ContentStore::ClassState& ContentStore::of(World& world) {
    return world.store<ClassState>();
}

std::string ContentStore::FilePath(World& world) {
    return world.paths().dataDir().string() + "/";
}

std::string ContentStore::ContentUrl(World& world) {
    auto url = engine::Settings::of(world).getString(kContentUrlKey);
    return url.empty() ? EmbeddedStoreUrl() : withSlash(url);
}

// Without a setting of its own the client address follows ContentUrl, so changing that one moves
// both.
std::string ContentStore::clientURL(World& world) {
    auto url = engine::Settings::of(world).getString(kClientUrlKey);
    return url.empty() ? ContentUrl(world) + "Clients/LoginClientFolders/" : withSlash(url);
}

std::string ContentStore::EmbeddedStoreUrl() {
    std::error_code ec;
    // On Linux this link names the running program, so the store is found beside it whatever the
    // working directory: /opt/app/run gives /opt/app/demo/store/. If the link cannot be read, the
    // working directory is used.
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    auto dir = ec ? fs::current_path(ec) : exe.parent_path();
    return "file://" + (dir / "demo" / "store").string() + "/";
}

namespace {

// One setting with its default and its range in seconds; both ends of the range are allowed.
struct TimeSetting {
    const char* key;
    double defaultSeconds, least, most;
};
constexpr TimeSetting kRequestTimeout{"requestTimeoutSeconds", 5.0, 0.1, 3600.0};
constexpr TimeSetting kStallTimeout{"stallTimeoutSeconds", 30.0, 1.0, 3600.0};
constexpr TimeSetting kConnectTimeout{"connectTimeoutSeconds", 10.0, 0.1, 3600.0};

// The value in seconds; nothing when it is not a finite number within the setting's range.
std::optional<double> secondsOf(World& world, const TimeSetting& s) {
    engine::Json v = engine::Settings::of(world).getJson(s.key);
    double seconds = s.defaultSeconds;
    // Accepts a number or a text holding one; null keeps the default, and other types are refused.
    if (v.is_number()) {
        seconds = v.get<double>();
    } else if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The whole text must be the number: "2.5" passes, while "5s" and " 5" are refused.
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    } else if (!v.is_null()) {
        return std::nullopt;
    }
    // from_chars also parses "inf" and "nan". The finite test is needed because every comparison
    // with NaN is false, so the range tests alone would let it through.
    if (!std::isfinite(seconds) || seconds < s.least || seconds > s.most) return std::nullopt;
    return seconds;
}

std::chrono::milliseconds millisecondsOf(World& world, const TimeSetting& s) {
    // Start-up refuses values out of range, so the default only stands in for a world never checked.
    double seconds = secondsOf(world, s).value_or(s.defaultSeconds);
    // Rounds instead of cutting off: 1.005 * 1000 comes out just below 1005 in floating point and
    // would otherwise give 1004.
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000.0)));
}

} // namespace

std::chrono::milliseconds ContentStore::requestTimeout(World& world) {
    return millisecondsOf(world, kRequestTimeout);
}

// The cast drops the fraction, so 30.9 gives 30. The setting's lower bound of 1 second keeps the
// result from becoming 0.
std::chrono::seconds ContentStore::stallTimeout(World& world) {
    return std::chrono::duration_cast<std::chrono::seconds>(millisecondsOf(world, kStallTimeout));
}

std::chrono::milliseconds ContentStore::connectTimeout(World& world) {
    return millisecondsOf(world, kConnectTimeout);
}

// Stops at the first bad setting and fills `error` only then. The value is shown as JSON, so a
// text such as "5s" appears in its quotes.
bool ContentStore::CheckTimeSettings(World& world, std::string& error) {
    for (const TimeSetting* s : {&kRequestTimeout, &kStallTimeout, &kConnectTimeout}) {
        if (secondsOf(world, *s)) continue;
        error = fmt::format("setting {} must be a number of seconds from {} to {}, not {}", s->key, s->least,
                            s->most, engine::Settings::of(world).getJson(s->key).dump());
        return false;
    }
    return true;
}

// Leaves the request's overall time-out alone. CourseContentHandler::startRequest sets that
// itself, while fetchToFile adds only these two limits.
void ContentStore::applyTransferLimits(World& world, engine::HttpRequest& request) {
    request.lowSpeedSeconds = static_cast<long>(stallTimeout(world).count());
    request.connectTimeoutMs = static_cast<long>(connectTimeout(world).count());
}

std::string ContentStore::SubtitleName(const std::string& videoName) {
    // By the ending, so "a.mp4.webm" maps to "a.mp4.srt" rather than a mangled name.
    const std::string_view name = videoName;
    // Cuts the ending but keeps its dot: "clip.mp4" gives "clip." and then "clip.srt". The match
    // is case-sensitive, and other endings give an empty name, which tells DownloadVideoSRT to do
    // nothing.
    if (name.ends_with(".mp4")) return videoName.substr(0, videoName.size() - 3) + "srt";
    if (name.ends_with(".webm")) return videoName.substr(0, videoName.size() - 4) + "srt";
    return "";
}

// fileName may contain sub-folders, unlike the names the other two routines take. A failed
// transfer is not logged here, so a caller learns the outcome from the file itself.
engine::Routine ContentStore::DownloadFile(World& world, std::string fileName) {
    bool reachable = HasInternet(world);
    if (!reachable) co_return;
    auto local = engine::safeRelativePath(FilePath(world), fileName);
    if (!local) {
        world.log().error("DownloadFile: \"" + fileName + "\" is not a safe file name");
        co_return;
    }
    // The check gets the last segment alone, without any sub-folders.
    if (RefuseOwnFile(world, local->filename().string(), "DownloadFile")) co_return;
    // GCC 12 mishandles temporaries inside a co_await operand: arguments are named first.
    const std::string url = ContentUrl(world) + encodeRelative(fileName);
    const fs::path target = *local;
    co_await fetchToFile(world, url, target, false);
}

engine::Routine ContentStore::DownloadVideoSRT(World& world, std::string fileName) {
    const std::string name = SubtitleName(fileName);
    if (name.empty()) co_return;
    if (!engine::safeFileName(name)) {
        world.log().error("DownloadVideoSRT: \"" + name + "\" is not a plain file name");
        co_return;
    }
    // Checks the name as it will be saved: "clip.mp4" is requested as SRT/clip.srt but stored as
    // clip.srt.txt.
    if (RefuseOwnFile(world, name + ".txt", "DownloadVideoSRT")) co_return;
    const std::string url = ContentUrl(world) + "SRT/" + engine::percentEncode(name);
    const fs::path target = fs::path(FilePath(world)) / (name + ".txt");
    co_await fetchToFile(world, url, target, false);
}

engine::Routine ContentStore::GetThumbnail(World& world, std::string thumbnail) {
    if (!engine::safeFileName(thumbnail)) {
        world.log().error("GetThumbnail: \"" + thumbnail + "\" is not a plain file name");
        co_return;
    }
    if (RefuseOwnFile(world, thumbnail, "GetThumbnail")) co_return;
    const std::string url = ContentUrl(world) + "Thumbnails/" + engine::percentEncode(thumbnail);
    world.log().info(url);
    const fs::path target = fs::path(FilePath(world)) / thumbnail;
    // Unlike the other two download routines, this one logs a failed transfer.
    co_await fetchToFile(world, url, target, true);
}

// Writes no file; the path check only vets the name before it goes into the address. A failed
// transfer returns nullopt without a log line.
std::optional<std::string> ContentStore::DownloadFileText(World& world, const std::string& fileName) {
    if (!engine::safeRelativePath(FilePath(world), fileName)) {
        world.log().error("DownloadFileText: \"" + fileName + "\" is not a safe file name");
        return std::nullopt;
    }
    engine::HttpRequest req;
    req.url = ContentUrl(world) + encodeRelative(fileName);
    req.headers.emplace_back("Content-Type", "application/json");
    engine::HttpResponse r = engine::http(world).sendBlocking(std::move(req), requestTimeout(world));
    if (!transferSucceeded(r)) return std::nullopt;
    // A member of a local is not moved implicitly on return; without std::move the whole body
    // would be copied.
    return std::move(r.body);
}

std::optional<std::string> ContentStore::GetFileText(World& world, const std::string& url) {
    // Addresses come from catalogue records and replies; local files are read only from the
    // configured content store.
    const std::string store = ContentUrl(world);
    // The store address ends in a slash, so a sibling folder such as "store2" does not match the
    // prefix, and "/../" is refused because it could climb out of the store. With an http store,
    // file addresses are refused altogether.
    bool allowed = engine::startsWithNoCase(url, "http://") ||
                   engine::startsWithNoCase(url, "https://") ||
                   (engine::startsWithNoCase(store, "file://") && url.starts_with(store) &&
                    url.find("/../") == std::string::npos);
    if (!allowed) {
        world.log().info("Error: the address is not an http, https or content-store address");
        return std::nullopt;
    }
    engine::HttpRequest req;
    req.url = url;
    engine::HttpResponse r = engine::http(world).sendBlocking(std::move(req), requestTimeout(world));
    if (!transferSucceeded(r)) {
        world.log().info("Error: " + transferFailure(r));
        return std::nullopt;
    }
    return std::move(r.body);
}

// Tells whether the content store answers for its template, not whether there is a network in
// general. A HEAD request is enough, as the body is not needed. The caller is blocked for up to
// the request time-out.
bool ContentStore::HasInternet(World& world) {
    auto& s = of(world);
    engine::HttpRequest req;
    req.method = engine::HttpMethod::Head;
    req.url = ContentUrl(world) + "AppDataTemplate.json";
    engine::HttpResponse r = engine::http(world).sendBlocking(std::move(req), requestTimeout(world));
    bool result = transferSucceeded(r);
    if (!result) {
        auto& log = world.log();
        log.info(transferFailure(r));
        const std::string statusLine = "status code:   " + std::to_string(r.status);
        if (r.status != 0) log.info(statusLine);
        // A failed name lookup leaves IsOk as it was; other failures clear it. Nothing here sets
        // it back to true.
        if (r.error == engine::HttpError::Dns) {
            log.info("No Connection!");
        } else {
            s.IsOk = false;
            log.info("It is not okay");
            if (r.status != 0) log.info(statusLine);
        }
    }
    s.HasInternetReturnValue = result;
    return result;
}
