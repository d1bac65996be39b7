#pragma once
// One request on the HTTP client's I/O thread: its curl handle, where the body goes, and the checks
// that decide whether it completed. Only engine/net includes it.
#include "engine/core/MainQueue.h"
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared with posted progress calls; the I/O thread writes, the frame loop reads.
struct ProgressState {
    HttpClient::ProgressFn fn;
    std::atomic<std::int64_t> got{0};
    std::atomic<std::int64_t> total{-1};
    std::atomic<bool> posted{false};
};

// One request on the I/O thread.
struct HttpTransfer {
    HttpRequestId id = 0;
    HttpRequest request;
    HttpClient::DoneFn onDone;
    std::shared_ptr<ProgressState> progress;
    std::shared_ptr<PendingRequest> pending;
    bool postCompletion = true;
    MainQueue* queue = nullptr;
    std::shared_ptr<std::atomic<bool>> alive;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::string postData;
    std::string rangeText;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool isFileUrl = false;
    std::string localPath; // file:// source, decoded
    std::string tempPath;
    int fd = -1;
    std::int64_t appendStart = -1; // appendToPath: the file's length before the body
    bool headChecked = false;
    std::int64_t expectedLength = -1; // from Content-Range
    HttpError failKind = HttpError::None;
    std::string failMessage;
    HttpResponse response;

    ~HttpTransfer();

    bool downloading() const { return !request.downloadPath.empty() || appending(); }
    bool appending() const { return request.downloadPath.empty() && !request.appendToPath.empty(); }

    void fail(HttpError kind, std::string message);
    // The easy handle for the request, its body and the file the body goes to; false (with failKind
    // set) when the request cannot be made.
    bool setup(CURLSH* share);
    // Status and Content-Range of the final response; false (with failKind set) when they make the
    // transfer a failure.
    bool checkHead();
    bool checkHeadStatusOnly();
    // After a clean transfer: the byte count is the one announced or requested.
    bool checkComplete();
    // Once curl is done with the transfer (rc) or it was refused or aborted: the result's error, and
    // the download moved into place or taken back.
    void settle(CURLcode rc);

    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static size_t onWrite(char* data, size_t size, size_t count, void* user);
    void reportProgress();

private:
    bool setBody();
    void classifyUrl();
};

} // namespace engine
