/*
 * Moves the bytes of bundles and videos from the content store into the data folder.
 * bundleTransfer and videoTransfer build the address and a TransferJob, await transferParts, which
 * appends ranged parts to a temporary file, and then rename the result. A transfer that stands
 * alone also ends its module, notifies listeners and restarts the queue. Inside a multi-video
 * module it only leaves its outcome in the job, and DownloadMultiVideoAssetBundle gathers the
 * outcomes in a shared MultiState and reports once for the whole module.
 */
#include "platform/downloads/DownloadManager.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/net/Http.h"
#include "engine/net/NetService.h"
#include "platform/UserGroup.h"
#include "platform/content_store/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;
using engine::World;

namespace {

// Accepts only a complete, non-negative decimal number: "1024" gives 1024, while an absent or
// empty header, "12a", "-5" or a value too large for 64 bits gives nothing.
std::optional<std::int64_t> parseLength(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    if (ec != std::errc() || end != text->data() + text->size() || v < 0) return std::nullopt;
    return v;
}

} // namespace

// One file fetched in ranged parts into a temporary file.
struct DownloadManager::TransferJob {
    // Running is the starting value; a job that still has it after its transfer is handled as
    // failed.
    enum class Outcome { Running, Done, Cancelled, Failed };

    World* world = nullptr;
    std::string url;
    std::string name; // for the log
    fs::path temp;    // the file the client appends the parts to
    bool logWrites = false;
    bool inMulti = false; // progress as a share of a multi-video fetch
    // The number of equal shares the progress bar is split into; used only while inMulti is set.
    float divisor = 1.0f;
    Outcome outcome = Outcome::Running;
    std::string error;
    std::shared_ptr<engine::PendingRequest> pending;

    // Covers a routine that is dropped halfway: when the last holder of the job goes, the request
    // is aborted and the partial file removed.
    ~TransferJob() { discard(); }

    void fail(std::string why) {
        outcome = Outcome::Failed;
        error = std::move(why);
        discard();
    }
    void cancel() {
        outcome = Outcome::Cancelled;
        discard();
    }
    // A completed file takes its final name; a failed rename makes the transfer a failure.
    void moveInto(const fs::path& finalPath) {
        // Does nothing for a failed or cancelled job, so callers can call it unconditionally. They
        // must read outcome afterwards, because a failed rename turns Done into Failed.
        if (outcome != Outcome::Done) return;
        std::error_code ec;
        fs::rename(temp, finalPath, ec);
        if (!ec) return;
        outcome = Outcome::Failed;
        error = "cannot move the download into place: " + ec.message();
        engine::removeFile(temp);
    }
    // Stops the request in flight and removes the temporary file (unless the transfer completed).
    void discard() {
        if (pending && !pending->done() && world) engine::http(*world).abort(pending->id());
        pending.reset();
        // Before a temporary name has been chosen the path is empty and nothing is deleted.
        if (outcome != Outcome::Done && !temp.empty()) engine::removeFile(temp);
    }
};

// Shared by the routine of a multi-video module and the bundle routines beside it. running counts
// the bundles not yet ended; the flags and the text collect what went wrong.
struct DownloadManager::MultiState {
    int running = 0;
    bool failed = false;
    bool cancelled = false;
    std::string error;
};

engine::Routine DownloadManager::transferParts(std::shared_ptr<TransferJob> job) {
    World& w = world();
    auto& s = of(w);
    // Kept from before the first part, so that an inner transfer adds its share on top of what is
    // already shown.
    const float startProgress = s.loadPercent;
    engine::HttpRequest head;
    head.method = engine::HttpMethod::Head;
    head.url = job->url;
    // There is no co_await here, so the routine does not give up its frame until the size request
    // has returned.
    engine::HttpResponse hr = engine::http(w).sendBlocking(head, requestTimeout(w));
    if (!transferSucceeded(hr)) {
        job->fail("the size request failed: " + transferFailure(hr));
        co_return;
    }
    auto size = parseLength(hr.header("Content-Length"));
    // Without a size nothing can be checked; an empty file is no module content either.
    if (!size) {
        job->fail("the content store gave no Content-Length");
        co_return;
    }
    if (*size == 0) {
        job->fail("the content store reports an empty file");
        co_return;
    }
    {
        // Creates the file or cuts it to zero length, so the first part lands at offset 0, as the
        // offset check after each part demands.
        int fd = ::open(job->temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::close(fd) != 0) {
            job->fail("cannot create " + job->temp.string());
            co_return;
        }
    }
    for (std::int64_t pos = 0; pos < *size; pos += kChunkSize) {
        // Looked at before each part as well as on each frame, so a cancel between two parts does
        // not start another request.
        if (s.cancelCurrentDownload) {
            job->cancel();
            co_return;
        }
        engine::HttpRequest req;
        req.url = job->url;
        req.range = engine::ByteRange{pos, std::min(pos + kChunkSize - 1, *size)};
        // Each part goes to the end of the temporary file as it arrives; only the client's buffer is
        // held in memory, and a failed part leaves the temporary as it was (it is removed anyway).
        req.appendToPath = job->temp.string();
        ContentStore::applyTransferLimits(w, req);
        // Shared with the progress callback, which may outlive this routine's frame; a reference
        // to a local could then dangle.
        auto got = std::make_shared<std::int64_t>(0);
        job->pending =
            engine::http(w).start(std::move(req), {}, [got](std::int64_t g, std::int64_t) { *got = g; });
        while (!job->pending->done()) {
            if (s.cancelCurrentDownload) {
                job->cancel();
                co_return;
            }
            // Bytes of earlier parts plus those of the current one: with 10485760 bytes of the
            // second part of a 41943040 byte file, the share is 31457280 / 41943040 = 0.75.
            float share = static_cast<float>(static_cast<double>(pos + *got) / static_cast<double>(*size));
            // With a start of 0.25 and a divisor of 4, a half-finished inner file shows 0.25 + 0.5
            // / 4 = 0.375.
            s.loadPercent = job->inMulti ? startProgress + share / job->divisor : share;
            co_await engine::nextFrame();
        }
        // Taken out of the job so that the response r refers to stays alive even though fail()
        // resets job->pending.
        auto pending = std::move(job->pending);
        const engine::HttpResponse& r = pending->response();
        // Full parts are 20971520 bytes. For a file of 50000000 bytes the third part starts at
        // 41943040 and must add 8056960.
        const std::int64_t expected = std::min(pos + kChunkSize, *size) - pos;
        if (!transferSucceeded(r)) {
            job->fail("part " + std::to_string(pos) + " failed: " + transferFailure(r));
            co_return;
        }
        // The temporary grew by exactly this part, right after the parts before it.
        auto length = engine::fileSize(job->temp);
        // If the size cannot be read this counts as 0 bytes added, which never equals the expected
        // count and so fails the part.
        const std::int64_t added = length ? static_cast<std::int64_t>(*length) - pos : 0;
        if (r.appendOffset != pos || added != expected) {
            job->fail("part " + std::to_string(pos) + " has " + std::to_string(added) + " bytes, expected " +
                      std::to_string(expected));
            co_return;
        }
        if (job->logWrites) w.log().info("Writing file " + job->name);
    }
    auto written = engine::fileSize(job->temp);
    if (!written || static_cast<std::int64_t>(*written) != *size) {
        job->fail("the file is incomplete");
        co_return;
    }
    job->outcome = TransferJob::Outcome::Done;
}

engine::Routine DownloadManager::DownloadAssetBundle(std::string bundleName, ModulePtr module) {
    // Whether this counts as an inner transfer is settled when the routine is created, from the
    // flag at that moment, not when it first runs.
    return bundleTransfer(std::move(bundleName), std::move(module), of(world()).multiVidDownloading, nullptr);
}

engine::Routine DownloadManager::bundleTransfer(std::string bundleName, ModulePtr module, bool inner,
                                                std::shared_ptr<TransferJob> result) {
    World& w = world();
    auto& s = of(w);
    // A caller that passes a job can read its outcome after awaiting; otherwise the job belongs to
    // this routine alone.
    auto job = result ? result : std::make_shared<TransferJob>();
    job->world = &w;
    job->name = bundleName;
    job->url =
        ContentStore::ContentUrl(w) + "AssetBundles/" + PlatformFolder(w) + engine::percentEncode(bundleName);
    job->logWrites = true;
    job->inMulti = inner;
    // One share more than there are bundles: with three bundles each adds at most a quarter to the
    // progress it started from.
    job->divisor = static_cast<float>(module->moduleAssets.bundleNames.size() + 1);
    w.log().info("Starting an Asset Bundle Download " + bundleName);
    w.log().info("Downloading from " + job->url);
    module->isQueued = false;
    module->isDownloading = true;
    s.isDownloading = true;
    // For an inner bundle the multi-video routine has already set this flag, and it stays set
    // until that routine ends the module.
    if (!inner) s.moduleTransferRunning = true;
    ++s.DownloadCount;
    const fs::path finalPath = fs::path(ContentStore::FilePath(w)) / bundleName;
    // Both checks come before a temporary name is chosen, so a refused name touches no file and
    // sends no request. The second keeps content from replacing a file the program itself relies
    // on.
    if (!engine::safeFileName(bundleName)) {
        job->fail("\"" + bundleName + "\" is not a plain file name");
    } else if (IsOwnFile(bundleName)) {
        job->fail("\"" + bundleName + "\" is one of the program's own files");
    } else {
        job->temp = engine::tempNameBeside(finalPath);
        co_await transferParts(job);
    }
    // Must come before the switch, because the rename can still turn a finished job into a failed
    // one.
    job->moveInto(finalPath);
    switch (job->outcome) {
    case TransferJob::Outcome::Cancelled:
        --s.DownloadCount;
        w.log().info("Cancel Download Count Decremented " + std::to_string(s.DownloadCount));
        // An inner bundle leaves the cancel flag standing, so the other transfers of the same
        // module see it and stop too; the flag is cleared by endModule.
        if (inner) co_return;
        s.multiVidDownloading = false;
        endModule(module);
        notifyCancelled();
        startRoutine(DownloadCallout());
        co_return;
    case TransferJob::Outcome::Failed:
    case TransferJob::Outcome::Running:
        w.log().error("Download of " + bundleName + " failed: " + job->error);
        if (inner) co_return;
        endModule(module);
        s.ModuleDownloadFailed.invoke(module);
        startRoutine(DownloadCallout());
        co_return;
    case TransferJob::Outcome::Done:
        break;
    }
    if (inner) co_return;
    // The flags are cleared before the listeners run, so they find the module no longer
    // downloading. The queue is moved on last.
    endModule(module);
    w.log().info("Download Complete!");
    s.DownloadComplete.invokeOnce();
    s.ModuleDownloadComplete.invoke();
    notifyComplete();
    startRoutine(DownloadCallout());
}

engine::Routine DownloadManager::DownloadModuleVideo(std::string videoName, ModulePtr module) {
    return videoTransfer(std::move(videoName), std::move(module), nullptr);
}

engine::Routine DownloadManager::videoTransfer(std::string videoName, ModulePtr module,
                                               std::shared_ptr<TransferJob> result) {
    World& w = world();
    auto& s = of(w);
    // A name marks a branch of a multi-video module; an empty one means the module's own video,
    // with this routine in charge of ending the module.
    const bool branch = !videoName.empty();
    std::string& moduleVideo = module->moduleAssets.videoName;
    w.log().info("Downloading a Module Video " + (branch ? videoName : moduleVideo));
    ++s.DownloadCount;
    s.currentDownloadingModule = module;
    module->isQueued = false;
    module->isDownloading = true;
    if (!branch) s.moduleTransferRunning = true;
    // moduleVideo is a reference, so the new name stays in the module's record: "intro.mp4"
    // becomes "intro.webm", and later uses of the record see that name.
    if (s.platformString == "Cardboard" && std::string_view(moduleVideo).ends_with(".mp4"))
        moduleVideo = moduleVideo.substr(0, moduleVideo.size() - 3) + "webm";
    // Runs beside the video and is not awaited, so its result has no effect on the outcome of this
    // transfer.
    startRoutine(DownloadVideoSRT(w, moduleVideo));
    const std::string fileName = branch ? videoName : moduleVideo;
    std::string url;
    // Falls back to a search of the world when the set-up has left this component without a
    // holder.
    const UserGroupSource* holder = loginHolder ? loginHolder.get() : w.findFirst<UserGroupSource>(true);
    // A signed-in group has its own video folder, with no platform part in the address; without a
    // holder or a login the general platform folder is used.
    if (holder && holder->UserGroup() != UserGroupSource::kNoLogin)
        url = ContentStore::clientURL(w) + engine::percentEncode(holder->UserGroup()) + "/Videos/" +
              engine::percentEncode(fileName);
    else
        url = ContentStore::ContentUrl(w) + "Videos/" + PlatformFolder(w) + engine::percentEncode(fileName);
    s.isDownloading = true;

    auto job = result ? result : std::make_shared<TransferJob>();
    job->world = &w;
    job->name = fileName;
    job->url = url;
    job->inMulti = branch;
    // At least 1, so that a module without branches cannot cause a division by zero.
    job->divisor = static_cast<float>(std::max<std::size_t>(1, module->moduleAssets.videoBranches.size()));
    const fs::path folder = ContentStore::FilePath(w);
    const fs::path finalPath = folder / fileName;
    if (!engine::safeFileName(fileName)) {
        job->fail("\"" + fileName + "\" is not a plain file name");
    } else if (IsOwnFile(fileName)) {
        job->fail("\"" + fileName + "\" is one of the program's own files");
    } else {
        // One fixed name is enough because the branches of a module are awaited one after another;
        // what an earlier run left there is removed first. It lies in the target folder, so the
        // rename does not have to cross file systems.
        job->temp = folder / "temp";
        engine::removeFile(job->temp);
        co_await transferParts(job);
    }
    job->moveInto(finalPath);
    // The multi-video routine holds the job, reads the outcome and ends the module after its last
    // file.
    if (branch) co_return;
    switch (job->outcome) {
    case TransferJob::Outcome::Cancelled:
        s.multiVidDownloading = false;
        endModule(module);
        notifyCancelled();
        break;
    case TransferJob::Outcome::Failed:
    case TransferJob::Outcome::Running:
        w.log().error("Download of " + fileName + " failed: " + job->error);
        endModule(module);
        s.ModuleDownloadFailed.invoke(module);
        break;
    case TransferJob::Outcome::Done:
        endModule(module);
        s.ModuleDownloadComplete.invoke();
        notifyComplete();
        break;
    }
    startRoutine(DownloadCallout());
    co_await engine::nextFrame();
}

engine::Routine DownloadManager::DownloadAllAssetBundles(ModulePtr module) {
    return allBundles(std::move(module), std::make_shared<MultiState>());
}

// Only starts the missing bundles and returns without waiting for them; their progress is visible
// through state->running.
engine::Routine DownloadManager::allBundles(ModulePtr module, std::shared_ptr<MultiState> state) {
    World& w = world();
    auto& s = of(w);
    const std::string folder = ContentStore::FilePath(w);
    s.currentDownloadingModule = module;
    module->isDownloading = true;
    for (const std::string& name : module->moduleAssets.bundleNames) {
        // A file takes its final name only when complete, so one that exists need not be fetched
        // again. A name that fails the checks is not skipped, so that bundleTransfer turns it into
        // a reported failure.
        if (engine::safeFileName(name) && !IsOwnFile(name) && engine::fileExists(fs::path(folder) / name))
            continue;
        // Counted before the start, so the count balances even if the routine ends at once, as it
        // may for a refused name.
        ++state->running;
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the routine's frame. Captures would live in the lambda object, which is gone once this
        // statement ends.
        startRoutine([](DownloadManager* self, std::string bundle, ModulePtr m,
                        std::shared_ptr<MultiState> st) -> engine::Routine {
            auto job = std::make_shared<TransferJob>();
            co_await self->bundleTransfer(bundle, m, true, job);
            // There is no suspension between this and the flags below, so a waiter that sees the
            // count reach 0 also sees the outcome. If several bundles fail, the last error text is
            // the one kept.
            --st->running;
            if (job->outcome == TransferJob::Outcome::Cancelled) {
                st->cancelled = true;
            } else if (job->outcome != TransferJob::Outcome::Done) {
                st->failed = true;
                st->error = bundle + ": " + job->error;
            }
        }(this, name, module, state));
    }
    co_return;
}

engine::Routine DownloadManager::DownloadMultiVideoAssetBundle(ModulePtr module) {
    World& w = world();
    auto& s = of(w);
    const std::string folder = ContentStore::FilePath(w);
    s.multiVidDownloading = true;
    // Set here for the whole module, so the queue cannot start another transfer in the gaps
    // between two branches.
    s.moduleTransferRunning = true;
    s.isDownloading = true;
    module->isQueued = false;
    auto state = std::make_shared<MultiState>();
    startRoutine(allBundles(module, state));
    for (const std::string& name : module->moduleAssets.videoBranches) {
        // A failed or cancelled bundle running beside this loop also keeps further branches from
        // starting.
        if (state->failed || state->cancelled || s.cancelCurrentDownload) break;
        if (!engine::safeFileName(name) || IsOwnFile(name)) {
            state->failed = true;
            state->error = "\"" + name + "\" is not a plain file name of module content";
            break;
        }
        // Branches already in place are skipped, so a repeated download fetches only what is
        // missing.
        if (engine::fileExists(fs::path(folder) / name)) continue;
        auto job = std::make_shared<TransferJob>();
        co_await videoTransfer(name, module, job);
        if (job->outcome == TransferJob::Outcome::Cancelled) {
            state->cancelled = true;
        } else if (job->outcome != TransferJob::Outcome::Done) {
            state->failed = true;
            state->error = name + ": " + job->error;
        }
    }
    // Completion waits for the bundles running beside the branches. (Polled: GCC 12 frees a
    // shared_ptr captured by a lambda inside a co_await operand one time too many.)
    while (state->running > 0)
        co_await engine::nextFrame();
    // Cleared only after the last bundle has ended; from here on DownloadAssetBundle treats a new
    // bundle as a transfer of its own.
    s.multiVidDownloading = false;
    co_await engine::wait(0.1f);
    // Cancelling wins over a failure, so a module that met both gives the library a cancelled
    // notice and no failure callback.
    if (state->cancelled) {
        endModule(module);
        notifyCancelled();
    } else if (state->failed) {
        w.log().error("Download of " + module->moduleID + " failed: " + state->error);
        endModule(module);
        s.ModuleDownloadFailed.invoke(module);
    } else {
        endModule(module);
        s.DownloadComplete.invokeOnce();
        notifyComplete();
        s.ModuleDownloadComplete.invoke();
    }
    startRoutine(DownloadCallout());
}
