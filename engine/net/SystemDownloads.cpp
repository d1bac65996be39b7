/*
 * Runs background downloads to local files and answers polls about them by id. Starting one
 * records an entry and hands a request to the world's HTTP client, whose callbacks look the entry
 * up by id and update its progress and final state. An entry leaves Running once, by success,
 * failure or cancel, and stays in the map afterwards so that its outcome can still be polled.
 */
#include "engine/net/SystemDownloads.h"

#include "engine/core/World.h"
#include "engine/net/NetService.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
struct SystemDownloadsHolder {
    std::unique_ptr<SystemDownloads> downloads;
};
} // namespace

SystemDownloads& SystemDownloads::of(World& world) {
    auto& h = world.store<SystemDownloadsHolder>();
    if (!h.downloads) h.downloads = std::make_unique<SystemDownloads>(world);
    return *h.downloads;
}

std::int64_t SystemDownloads::start(const std::string& url, const std::string& destination,
                                    const std::string& title) {
    std::string path = destination;
    if (path.rfind("file://", 0) == 0) {
        path = path.substr(7); // the platform's form: "file://" + a plain path, not percent-encoded
    } else if (path.find("://") != std::string::npos) {
        return -1;
    }
    // A trailing slash leaves no file name to write to. Refusing before next_ advances means a
    // rejected call uses up no id.
    if (path.empty() || path.back() == '/') return -1;
    std::int64_t id = next_++;
    Entry& e = entries_[id];
    e.title = title;
    HttpRequest req;
    req.url = url;
    req.downloadPath = path;
    req.lowSpeedSeconds = lowSpeedSeconds_;
    // The client's request id is kept because cancel needs it to name the transfer.
    req.connectTimeoutMs = connectTimeoutMs_;
    // Callbacks run on the frame loop; the entry may have been cancelled by then.
    e.requestId = http(world_).send(
        std::move(req),
        [this, id](const HttpResponse& r) {
            auto it = entries_.find(id);
            if (it == entries_.end()) return;
            if (it->second.state != State::Running) {
                // Finished on the I/O side before the cancel reached it.
                if (!r.filePath.empty()) {
                    std::error_code ec;
                    std::filesystem::remove(r.filePath, ec);
                }
                return;
            }
            if (r.ok() && !r.filePath.empty()) {
                it->second.state = State::Done;
            } else {
                // An entry still Running here was not stopped through cancel, yet an aborted
                // request counts as Cancelled rather than Failed.
                it->second.state = r.error == HttpError::Aborted ? State::Cancelled : State::Failed;
                it->second.error = r.errorMessage;
                world_.log().warning("Download \"" + it->second.title + "\" failed: " + r.errorMessage);
            }
        },
        [this, id](std::int64_t got, std::int64_t total) {
            auto it = entries_.find(id);
            if (it == entries_.end()) return;
            it->second.got = got;
            it->second.total = total;
        });
    return id;
}

int SystemDownloads::progress(std::int64_t id) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) return -1;
    const Entry& e = it->second;
    switch (e.state) {
    case State::Done:
        return 100;
    case State::Failed:
    case State::Cancelled:
        return -1;
    case State::Running:
        break;
    }
    // Without a known total there is no ratio to report, and a zero total must not reach the
    // division.
    if (e.total <= 0) return 0;
    // 150 of 200 bytes gives 75; 200 of 200 gives 99, since 100 is kept for Done.
    return static_cast<int>(std::min<std::int64_t>(99, e.got * 100 / e.total));
}

SystemDownloads::State SystemDownloads::state(std::int64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? State::Failed : it->second.state;
}

std::string SystemDownloads::error(std::int64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? "unknown download" : it->second.error;
}

void SystemDownloads::cancel(std::int64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.state != State::Running) return;
    // Set before the abort, so the completion callback finds the entry no longer Running and
    // leaves it Cancelled instead of recording a failure.
    it->second.state = State::Cancelled;
    // The client removes its temporary file; the destination never appears.
    http(world_).abort(it->second.requestId);
}

} // namespace engine
