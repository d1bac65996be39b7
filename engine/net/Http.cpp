#include "engine/net/Http.h"

#include "engine/core/MainQueue.h"
#include "engine/net/Crypto.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, std::string_view s, bool spaceAsPlus) {
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ' && spaceAsPlus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpError kindOf(CURLcode rc) {
    switch (rc) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::Dns;
    case CURLE_COULDNT_CONNECT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return HttpError::Tls;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
    case CURLE_URL_MALFORMAT:
        return HttpError::Protocol;
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
        return HttpError::File;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpError::Aborted;
    default:
        return HttpError::Other;
    }
}

struct ContentRange {
    std::int64_t first = -1, last = -1, total = -1; // total -1 for "*"
};

std::optional<ContentRange> parseContentRange(std::string_view v) {
    v = trim(v);
    if (v.size() < 6 || !iequals(v.substr(0, 6), "bytes ")) return std::nullopt;
    v.remove_prefix(6);
    ContentRange r;
    auto number = [&](std::int64_t& out) {
        if (v.empty() || v.front() < '0' || v.front() > '9') return false;
        out = 0;
        while (!v.empty() && v.front() >= '0' && v.front() <= '9') {
            if (out > (INT64_MAX - 9) / 10) return false;
            out = out * 10 + (v.front() - '0');
            v.remove_prefix(1);
        }
        return true;
    };
    if (!number(r.first) || v.empty() || v.front() != '-') return std::nullopt;
    v.remove_prefix(1);
    if (!number(r.last) || v.empty() || v.front() != '/') return std::nullopt;
    v.remove_prefix(1);
    if (v == "*") {
        r.total = -1;
    } else if (!number(r.total) || !v.empty()) {
        return std::nullopt;
    }
    if (r.last < r.first || (r.total >= 0 && r.last >= r.total)) return std::nullopt;
    return r;
}

std::string strerrorText(int err) {
    return std::strerror(err);
}

} // namespace

const char* httpErrorName(HttpError e) {
    switch (e) {
    case HttpError::None:
        return "None";
    case HttpError::Dns:
        return "Dns";
    case HttpError::Connect:
        return "Connect";
    case HttpError::Timeout:
        return "Timeout";
    case HttpError::Tls:
        return "Tls";
    case HttpError::HttpStatus:
        return "HttpStatus";
    case HttpError::Aborted:
        return "Aborted";
    case HttpError::Protocol:
        return "Protocol";
    case HttpError::File:
        return "File";
    case HttpError::Other:
        return "Other";
    }
    return "Other";
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return std::nullopt;
}

std::vector<std::string> HttpResponse::headerValues(std::string_view name) const {
    std::vector<std::string> out;
    for (auto& [k, v] : headers)
        if (iequals(k, name)) out.push_back(v);
    return out;
}

bool PendingRequest::done() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

const HttpResponse& PendingRequest::response() const {
    return response_;
}

std::string percentEncode(std::string_view component) {
    std::string out;
    out.reserve(component.size());
    appendEncoded(out, component, false);
    return out;
}

std::string formEncode(const HttpFields& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        if (!out.empty()) out.push_back('&');
        appendEncoded(out, k, true);
        out.push_back('=');
        appendEncoded(out, v, true);
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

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

    ~HttpTransfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        if (mime) curl_mime_free(mime);
        if (fd >= 0) ::close(fd);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }

    bool downloading() const { return !request.downloadPath.empty() || appending(); }
    bool appending() const { return request.downloadPath.empty() && !request.appendToPath.empty(); }

    void fail(HttpError kind, std::string message) {
        if (failKind != HttpError::None) return;
        failKind = kind;
        failMessage = std::move(message);
    }

    // Status and Content-Range of the final response; false (with failKind set) when they make the
    // transfer a failure.
    bool checkHead() {
        if (isFileUrl) return true;
        if (!checkHeadStatusOnly()) return false;
        if (!request.range) return true;
        long code = response.status;
        const ByteRange& want = *request.range;
        if (code != 206) {
            fail(HttpError::Protocol, "range ignored by the server (status " + std::to_string(code) + ")");
            return false;
        }
        auto text = response.header("Content-Range");
        auto cr = text ? parseContentRange(*text) : std::nullopt;
        if (!cr) {
            fail(HttpError::Protocol, "206 without a valid Content-Range");
            return false;
        }
        bool endOk = want.to >= 0 ? (cr->last == want.to ||
                                     (cr->total >= 0 && cr->last == cr->total - 1 && cr->last < want.to))
                                  : (cr->total < 0 || cr->last == cr->total - 1);
        if (cr->first != want.from || !endOk) {
            fail(HttpError::Protocol, "Content-Range does not match the requested range");
            return false;
        }
        expectedLength = cr->last - cr->first + 1;
        return true;
    }

    bool checkHeadStatusOnly() {
        if (isFileUrl) return true;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        response.status = static_cast<int>(code);
        if (code >= 200 && code < 300) return true;
        fail(HttpError::HttpStatus, "HTTP status " + std::to_string(code));
        return false;
    }

    // After a clean transfer: the byte count is the one announced or requested.
    bool checkComplete() {
        if (request.method == HttpMethod::Head) {
            if (isFileUrl) response.status = 200;
            return checkHeadStatusOnly();
        }
        std::int64_t got = response.bytesReceived;
        if (isFileUrl) {
            struct stat st {};
            if (::stat(localPath.c_str(), &st) != 0) {
                fail(HttpError::File, "cannot read the local file");
                return false;
            }
            std::int64_t from = request.range ? request.range->from : 0;
            std::int64_t rest = std::max<std::int64_t>(0, static_cast<std::int64_t>(st.st_size) - from);
            bool bounded = request.range && request.range->to >= 0;
            std::int64_t wanted = bounded ? request.range->to - from + 1 : rest;
            if (got != wanted && got != rest) {
                fail(HttpError::Protocol, "local file part has " + std::to_string(got) + " bytes, expected " +
                                              std::to_string(std::min(wanted, rest)));
                return false;
            }
            response.status = request.range ? 206 : 200;
            return true;
        }
        if (!checkHead()) return false;
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if ((length >= 0 && got != length) || (expectedLength >= 0 && got != expectedLength)) {
            fail(HttpError::Protocol, "body has " + std::to_string(got) + " bytes, expected " +
                                          std::to_string(length >= 0 ? length : expectedLength));
            return false;
        }
        return true;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (line.empty()) return n;
        if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
            t->response.headers.clear(); // a new response (redirect, 100 Continue) starts
        } else if ((line.front() == ' ' || line.front() == '\t') && !t->response.headers.empty()) {
            t->response.headers.back().second += ' ';
            t->response.headers.back().second += trim(line);
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            t->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                             std::string(trim(line.substr(colon + 1))));
        }
        return n;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        size_t n = size * count;
        if (!t->headChecked) {
            t->headChecked = true;
            // Stop early rather than pull a whole file for an ignored range or an error page to disk.
            if ((t->downloading() || t->request.range) && !t->checkHead()) {
                if (!t->downloading() && t->failKind == HttpError::HttpStatus) {
                    t->failKind = HttpError::None; // an error page in memory is kept for the caller
                    t->failMessage.clear();
                } else {
                    return CURL_WRITEFUNC_ERROR;
                }
            }
        }
        if (t->downloading()) {
            const char* p = data;
            size_t left = n;
            while (left > 0) {
                ssize_t w = t->appendStart >= 0 ? ::pwrite(t->fd, p, left,
                                                           t->appendStart + t->response.bytesReceived +
                                                               static_cast<std::int64_t>(n - left))
                                                : ::write(t->fd, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    t->fail(HttpError::File, "cannot write the download file: " + strerrorText(errno));
                    return CURL_WRITEFUNC_ERROR;
                }
                p += w;
                left -= static_cast<size_t>(w);
            }

        } else {
            t->response.body.append(data, n);
        }
        t->response.bytesReceived += static_cast<std::int64_t>(n);
        t->reportProgress();
        return n;
    }

    void reportProgress() {
        queue->notifyProgress();
        if (!progress) return;
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        progress->got = response.bytesReceived;
        progress->total = length;
        if (progress->posted.exchange(true)) return; // one call queued at a time; it reads the latest
        queue->post([ps = progress, alive = alive] {
            ps->posted = false;
            if (*alive) ps->fn(ps->got, ps->total);
        });
    }
};

struct HttpClient::Impl {
    enum class CommandKind { Submit, Abort, AbortAll, ClearCookies };
    struct Command {
        CommandKind kind;
        std::unique_ptr<HttpTransfer> transfer;
        HttpRequestId id = 0;
    };

    MainQueue& queue;
    LogFn log;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

    std::mutex mutex;
    std::deque<Command> commands;
    bool stopping = false;
    std::atomic<HttpRequestId> nextId{1};
    std::atomic<int> inFlight{0};
    std::thread thread;

    // I/O thread only.
    std::unordered_map<HttpRequestId, std::unique_ptr<HttpTransfer>> active;

    Impl(MainQueue& q, LogFn l) : queue(q), log(std::move(l)) {
        globalInit();
        multi = curl_multi_init();
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::lockShare);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::unlockShare);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        thread = std::thread([this] { run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
        curl_share_cleanup(share);
    }

    static void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Impl*>(user)->shareLocks[static_cast<std::size_t>(data)].lock();
    }
    static void unlockShare(CURL*, curl_lock_data data, void* user) {
        static_cast<Impl*>(user)->shareLocks[static_cast<std::size_t>(data)].unlock();
    }

    void push(Command c) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(c));
        }
        curl_multi_wakeup(multi);
    }

    std::shared_ptr<PendingRequest> submit(HttpRequest request, DoneFn onDone, ProgressFn onProgress,
                                           bool post) {
        auto t = std::make_unique<HttpTransfer>();
        t->id = nextId++;
        t->request = std::move(request);
        t->onDone = std::move(onDone);
        t->postCompletion = post;
        t->queue = &queue;
        t->alive = alive;
        if (onProgress) {
            t->progress = std::make_shared<ProgressState>();
            t->progress->fn = std::move(onProgress);
        }
        t->pending = std::make_shared<PendingRequest>();
        t->pending->id_ = t->id;
        auto pending = t->pending;
        queue.beginWork();
        ++inFlight;
        push({CommandKind::Submit, std::move(t), 0});
        return pending;
    }

    // I/O thread ------------------------------------------------------------------------------------

    void run() {
        for (;;) {
            std::deque<Command> batch;
            bool stop;
            {
                std::lock_guard lock(mutex);
                batch.swap(commands);
                stop = stopping;
            }
            for (auto& c : batch)
                handle(c, stop);
            if (stop) break;
            int running = 0;
            curl_multi_perform(multi, &running);
            collect();
            int numfds = 0;
            CURLMcode mc = curl_multi_poll(multi, nullptr, 0, 1000, &numfds);
            if (mc != CURLM_OK && log) log(std::string("HTTP poll failed: ") + curl_multi_strerror(mc));
        }
        // Shutdown: nothing is posted any more, waiters are released.
        std::vector<HttpRequestId> ids;
        for (auto& [id, t] : active)
            ids.push_back(id);
        for (auto id : ids)
            abortActive(id, false);
        std::lock_guard lock(mutex);
        for (auto& c : commands)
            if (c.transfer) {
                c.transfer->fail(HttpError::Aborted, "aborted");
                finish(std::move(c.transfer), CURLE_OK, false);
            }
        commands.clear();
    }

    void handle(Command& c, bool stop) {
        switch (c.kind) {
        case CommandKind::Submit:
            if (stop) {
                c.transfer->fail(HttpError::Aborted, "aborted");
                finish(std::move(c.transfer), CURLE_OK, false);
            } else {
                begin(std::move(c.transfer));
            }
            break;
        case CommandKind::Abort:
            if (active.count(c.id)) abortActive(c.id, !stop);
            break;
        case CommandKind::AbortAll: {
            std::vector<HttpRequestId> ids;
            for (auto& [id, t] : active)
                ids.push_back(id);
            for (auto id : ids)
                abortActive(id, !stop);
            break;
        }
        case CommandKind::ClearCookies: {
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_SHARE, share);
            curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
            curl_easy_setopt(e, CURLOPT_COOKIELIST, "ALL");
            curl_easy_cleanup(e);
            break;
        }
        }
    }

    void abortActive(HttpRequestId id, bool post) {
        auto it = active.find(id);
        auto t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        t->failKind = HttpError::Aborted;
        t->failMessage = "aborted";
        finish(std::move(t), CURLE_OK, post);
    }

    void collect() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            HttpTransfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode rc = msg->data.result;
            curl_multi_remove_handle(multi, msg->easy_handle);
            auto it = active.find(raw->id);
            auto t = std::move(it->second);
            active.erase(it);
            finish(std::move(t), rc, true);
        }
    }

    void begin(std::unique_ptr<HttpTransfer> t) {
        if (!setup(*t)) {
            finish(std::move(t), CURLE_OK, true);
            return;
        }
        CURLMcode mc = curl_multi_add_handle(multi, t->easy);
        if (mc != CURLM_OK) {
            t->fail(HttpError::Other, std::string("cannot start the transfer: ") + curl_multi_strerror(mc));
            finish(std::move(t), CURLE_OK, true);
            return;
        }
        auto id = t->id;
        active.emplace(id, std::move(t));
    }

    bool setup(HttpTransfer& t) {
        const HttpRequest& r = t.request;
        t.easy = curl_easy_init();
        if (!t.easy) {
            t.fail(HttpError::Other, "cannot create a transfer");
            return false;
        }
        CURL* e = t.easy;
        classifyUrl(t);
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_SHARE, share);
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""); // enables the (shared) cookie engine, reads no file
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeoutMs);
        if (r.range) {
            t.rangeText = std::to_string(r.range->from) + "-";
            if (r.range->to >= 0) t.rangeText += std::to_string(r.range->to);
            curl_easy_setopt(e, CURLOPT_RANGE, t.rangeText.c_str());
        }

        bool hasContentType = false;
        for (auto& [k, v] : r.headers) {
            if (iequals(k, "Content-Type")) hasContentType = true;
            // "Name;" is curl's way to send a header with an empty value.
            std::string line = v.empty() ? k + ";" : k + ": " + v;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        if (auto* raw = std::get_if<RawBody>(&r.body); raw && !hasContentType && !raw->contentType.empty())
            t.headerList = curl_slist_append(t.headerList, ("Content-Type: " + raw->contentType).c_str());

        bool hasBody = !std::holds_alternative<std::monostate>(r.body);
        switch (r.method) {
        case HttpMethod::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Head:
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            break;
        case HttpMethod::Post:
            if (!setBody(t)) return false;
            break;
        case HttpMethod::Put:
            if (!setBody(t)) return false;
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpMethod::Delete:
            if (hasBody && !setBody(t)) return false;
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        }
        if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

        if (!r.downloadPath.empty() && !r.appendToPath.empty()) {
            t.fail(HttpError::Other, "a download goes to a new file or to the end of one, not both");
            return false;
        }
        if (t.appending()) {
            curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
            // The file must exist: a transfer whose file was removed meanwhile creates none.
            t.fd = ::open(r.appendToPath.c_str(), O_WRONLY | O_CLOEXEC);
            struct stat st {};
            if (t.fd < 0 || ::fstat(t.fd, &st) != 0) {
                int err = errno;
                t.fail(HttpError::File, "cannot open the file to append to: " + strerrorText(err));
                return false;
            }
            t.appendStart = static_cast<std::int64_t>(st.st_size);
        } else if (t.downloading()) {
            // Larger reads cut per-call overhead on big files.
            curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
            t.tempPath = r.downloadPath + ".part-" + hexEncode(randomBytes(6));
            t.fd = ::open(t.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (t.fd < 0) {
                int err = errno;
                t.tempPath.clear();
                t.fail(HttpError::File, "cannot create the download file: " + strerrorText(err));
                return false;
            }
        }
        return true;
    }

    bool setBody(HttpTransfer& t) {
        CURL* e = t.easy;
        const HttpBody& body = t.request.body;
        if (auto* form = std::get_if<FormBody>(&body)) {
            t.postData = formEncode(form->fields);
        } else if (auto* raw = std::get_if<RawBody>(&body)) {
            t.postData = raw->data;
        } else if (auto* mp = std::get_if<MultipartBody>(&body)) {
            t.mime = curl_mime_init(e);
            for (auto& part : mp->parts) {
                curl_mimepart* p = curl_mime_addpart(t.mime);
                curl_mime_name(p, part.name.c_str());
                CURLcode rc = part.filePath.empty() ? curl_mime_data(p, part.value.data(), part.value.size())
                                                    : curl_mime_filedata(p, part.filePath.c_str());
                if (rc != CURLE_OK) {
                    t.fail(HttpError::File, "cannot attach multipart part \"" + part.name + "\"");
                    return false;
                }
                if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
                if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
            return true;
        }
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postData.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postData.c_str());
        return true;
    }

    static void classifyUrl(HttpTransfer& t) {
        CURLU* u = curl_url();
        if (curl_url_set(u, CURLUPART_URL, t.request.url.c_str(), 0) == CURLUE_OK) {
            char* scheme = nullptr;
            if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && iequals(scheme, "file")) {
                t.isFileUrl = true;
                char* path = nullptr;
                if (curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) t.localPath = path;
                curl_free(path);
            }
            curl_free(scheme);
        }
        curl_url_cleanup(u);
    }

    void finish(std::unique_ptr<HttpTransfer> t, CURLcode rc, bool post) {
        HttpResponse& resp = t->response;
        if (t->failKind == HttpError::None && rc != CURLE_OK) {
            t->fail(kindOf(rc), t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(rc));
        }
        if (t->failKind == HttpError::None && t->easy) t->checkComplete();
        if (t->appending() && t->fd >= 0) {
            // No disk sync either (see below); a failure takes back whatever part of the body got in.
            const bool failed = t->failKind != HttpError::None;
            if (failed && ::ftruncate(t->fd, t->appendStart) != 0)
                t->failMessage += "; cannot cut the file back: " + strerrorText(errno);
            if (::close(t->fd) != 0) {
                t->fail(HttpError::File, "cannot close the download file");
                if (!failed && ::truncate(t->request.appendToPath.c_str(), t->appendStart) != 0)
                    t->failMessage += "; cannot cut the file back: " + strerrorText(errno);
            }
            t->fd = -1;
            resp.appendOffset = t->appendStart;
            if (t->failKind == HttpError::None) resp.filePath = t->request.appendToPath;
        } else if (t->downloading() && t->fd >= 0) {
            // A download can be fetched again, so it is renamed into place after its last write
            // without a disk sync (which halved throughput); files that must survive a power cut go
            // through atomicWrite.
            if (::close(t->fd) != 0) t->fail(HttpError::File, "cannot close the download file");
            t->fd = -1;
            if (t->failKind == HttpError::None) {
                if (::rename(t->tempPath.c_str(), t->request.downloadPath.c_str()) == 0) {
                    t->tempPath.clear();
                    resp.filePath = t->request.downloadPath;
                } else {
                    t->fail(HttpError::File, "cannot move the download into place: " + strerrorText(errno));
                }
            }
            if (!t->tempPath.empty()) {
                ::unlink(t->tempPath.c_str());
                t->tempPath.clear();
            }
        }
        resp.error = t->failKind;
        resp.errorMessage = t->failMessage;
        if (t->isFileUrl && resp.error != HttpError::None) resp.status = 0;
        HttpResponse result = std::move(resp);
        DoneFn onDone = std::move(t->onDone);
        const bool blocking = !t->postCompletion;
        const bool posting = post && !blocking;
        auto pending = t->pending;
        t.reset(); // handles and temporary file go before anyone hears of the result
        --inFlight;
        // A blocking caller may return as soon as it is woken, so its work count ends first; a posted
        // completion ends it after the post, so the queue never looks idle in between.
        if (!posting) queue.endWork();
        {
            std::lock_guard lock(pending->mutex_);
            pending->response_ = std::move(result);
            pending->finished_ = true;
            // Nothing posted at shutdown: the handle reads as done at once. sendBlocking marks its own.
            if (!post && !blocking) pending->delivered_ = true;
        }
        pending->cv_.notify_all();
        if (posting) {
            queue.post([pending, onDone = std::move(onDone), alive = alive] {
                {
                    std::lock_guard lock(pending->mutex_);
                    pending->delivered_ = true;
                }
                if (*alive && onDone) onDone(pending->response_);
            });
            queue.endWork();
        }
    }
};

HttpClient::HttpClient(MainQueue& queue, LogFn log) : impl_(std::make_unique<Impl>(queue, std::move(log))) {}

HttpClient::~HttpClient() {
    *impl_->alive = false;
    impl_.reset();
}

HttpRequestId HttpClient::send(HttpRequest request, DoneFn onDone, ProgressFn onProgress) {
    return impl_->submit(std::move(request), std::move(onDone), std::move(onProgress), true)->id();
}

std::shared_ptr<PendingRequest> HttpClient::start(HttpRequest request, DoneFn onDone, ProgressFn onProgress) {
    return impl_->submit(std::move(request), std::move(onDone), std::move(onProgress), true);
}

HttpResponse HttpClient::sendBlocking(HttpRequest request, std::chrono::milliseconds timeout) {
    long ms = std::max<long>(1, static_cast<long>(timeout.count()));
    request.timeoutMs = request.timeoutMs > 0 ? std::min(request.timeoutMs, ms) : ms;
    auto pending = impl_->submit(std::move(request), {}, {}, false);
    std::unique_lock lock(pending->mutex_);
    auto finished = [&] { return pending->finished_; };
    bool timedOut = false;
    // curl enforces the time-out itself; the grace only guards against a stuck transfer.
    if (!pending->cv_.wait_for(lock, std::chrono::milliseconds(ms) + std::chrono::seconds(1), finished)) {
        timedOut = true;
        lock.unlock();
        abort(pending->id());
        lock.lock();
        pending->cv_.wait_for(lock, std::chrono::seconds(2), finished);
    }
    pending->delivered_ = true;
    if (!pending->finished_) {
        HttpResponse r;
        r.error = HttpError::Timeout;
        r.errorMessage = "no result within the time-out";
        return r;
    }
    HttpResponse r = std::move(pending->response_);
    if (timedOut && r.error == HttpError::Aborted) {
        r.error = HttpError::Timeout;
        r.errorMessage = "no result within the time-out";
    }
    return r;
}

void HttpClient::abort(HttpRequestId id) {
    impl_->push({Impl::CommandKind::Abort, nullptr, id});
}

void HttpClient::abortAll() {
    impl_->push({Impl::CommandKind::AbortAll, nullptr, 0});
}

void HttpClient::clearCookies() {
    impl_->push({Impl::CommandKind::ClearCookies, nullptr, 0});
}

int HttpClient::inFlight() const {
    return impl_->inFlight;
}

} // namespace engine
