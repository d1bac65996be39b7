#pragma once
// HTTP over libcurl's multi interface on one I/O thread. Progress and completion callbacks run on the
// frame loop (posted through the MainQueue); the blocking call waits on the I/O thread's result.
// Allowed protocols: http, https and file; redirects only to http and https, and from https only to
// https; TLS always verified.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class MainQueue;

enum class HttpMethod { Get, Head, Post, Put, Delete };

enum class HttpError {
    None,
    Dns,
    Connect, // could not connect, or the connection broke
    Timeout,
    Tls,
    HttpStatus, // transport fine, status not 2xx
    Aborted,
    Protocol, // malformed or incomplete reply, ignored range, refused protocol or redirect
    File,     // the download file could not be written
    Other
};
const char* httpErrorName(HttpError e);

// Ordered; repeated names are kept in order.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct FormBody {
    HttpFields fields; // application/x-www-form-urlencoded, in this order
};

struct MultipartPart {
    std::string name;
    std::string value;       // a field's value, or a file's bytes when filePath is empty and fileName set
    std::string filePath;    // read from disk when set
    std::string fileName;    // sent as the part's filename when set
    std::string contentType; // optional
};
struct MultipartBody {
    std::vector<MultipartPart> parts;
};

struct RawBody {
    std::string data;
    std::string contentType; // e.g. "application/json"
};

using HttpBody = std::variant<std::monostate, FormBody, MultipartBody, RawBody>;

struct ByteRange {
    std::int64_t from = 0;
    std::int64_t to = -1; // inclusive; -1 = to the end
};

inline constexpr long kDefaultLowSpeedSeconds = 30;
inline constexpr long kDefaultConnectTimeoutMs = 10000;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpFields headers;
    HttpBody body;
    std::optional<ByteRange> range;
    long timeoutMs = 0; // whole transfer; 0 = none
    // A transfer that moves less than one byte a second for this long fails with Timeout, so a
    // stalled server never holds it for ever; 0 = the client's default (kDefaultLowSpeedSeconds).
    long lowSpeedSeconds = 0;
    // Connecting may take this long; 0 = the client's default (kDefaultConnectTimeoutMs).
    long connectTimeoutMs = 0;
    // Certificates to trust instead of the system's (a private content store, tests); the peer and
    // its host name are verified either way.
    std::string caFile;
    // When set, the body goes to this file (through a temporary file beside it) instead of memory.
    std::string downloadPath;
    // When set instead, the body is written after the current end of this existing file as it
    // arrives, with the same checks (status, Content-Range for a range, byte count). A transfer that
    // fails cuts the file back to the length it had, so only a complete body is ever added.
    std::string appendToPath;
};

struct HttpResponse {
    int status = 0;                 // file:// answers count as 200, or 206 for a range
    HttpFields headers;             // of the final response (after redirects)
    std::string body;               // empty when downloading to a file
    std::string filePath;           // the download target, set only when the file is in place
    std::int64_t appendOffset = -1; // appendToPath: where the body starts in the file, else -1
    std::int64_t bytesReceived = 0;
    HttpError error = HttpError::None;
    std::string errorMessage;

    bool ok() const { return error == HttpError::None; }
    // First value of a header, case-insensitive.
    std::optional<std::string> header(std::string_view name) const;
    std::vector<std::string> headerValues(std::string_view name) const;
};

using HttpRequestId = std::uint64_t;

// A request's handle. done() and response() are for the frame loop: they change when the completion is
// delivered there (or, for sendBlocking, when it returns).
class PendingRequest {
public:
    HttpRequestId id() const { return id_; }
    bool done() const;
    const HttpResponse& response() const; // valid once done()

private:
    friend class HttpClient;
    HttpRequestId id_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool finished_ = false;  // the I/O thread has filled response_
    bool delivered_ = false; // seen by the frame loop
    HttpResponse response_;
};

class HttpClient {
public:
    using DoneFn = std::function<void(const HttpResponse&)>;
    using ProgressFn = std::function<void(std::int64_t got, std::int64_t total)>; // total -1 when unknown
    using LogFn = std::function<void(const std::string&)>;

    explicit HttpClient(MainQueue& queue, LogFn log = {});
    // Aborts everything in flight; no callback of this client runs afterwards.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // onDone runs on the frame loop, also for aborted requests (error Aborted).
    HttpRequestId send(HttpRequest request, DoneFn onDone, ProgressFn onProgress = {});
    std::shared_ptr<PendingRequest> start(HttpRequest request, DoneFn onDone = {},
                                          ProgressFn onProgress = {});
    // Submits and waits for the result; a request not finished within timeout fails with Timeout.
    // Posts nothing to the frame loop, so it cannot deadlock on it.
    HttpResponse sendBlocking(HttpRequest request, std::chrono::milliseconds timeout);

    void abort(HttpRequestId id);
    void abortAll();
    void clearCookies();
    int inFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// RFC 3986: everything but unreserved characters (ALPHA DIGIT - . _ ~) as %XX.
std::string percentEncode(std::string_view component);
// application/x-www-form-urlencoded: same set, space as '+'.
std::string formEncode(const HttpFields& fields);
// nullopt on a malformed escape; plusAsSpace for form data.
std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace = false);

} // namespace engine
