/*
 * Carries one request through libcurl: setup configures an easy handle, the callbacks take in
 * headers and body, and settle decides the result. Errors meet in failKind, where fail keeps the
 * first one, so a precise cause found in a callback is not replaced by curl's general write error.
 * For downloads and ranges the reply is checked at the first body bytes, and again at the end,
 * which also covers replies without a body. settle puts a download in place only when no failure
 * is recorded; otherwise it removes the temporary file or cuts the appended part off.
 */
#include "engine/net/HttpTransfer.h"

#include "engine/io/Strings.h"
#include "engine/net/Crypto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Maps curl's codes to the coarse kinds callers act on: a broken connection is Connect, a short or
// malformed reply Protocol, a failed local read or write File. Codes not listed become Other.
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
    if (v.size() < 6 || !equalsNoCase(v.substr(0, 6), "bytes ")) return std::nullopt;
    v.remove_prefix(6);
    ContentRange r;
    auto number = [&](std::int64_t& out) {
        if (v.empty() || v.front() < '0' || v.front() > '9') return false;
        out = 0;
        while (!v.empty() && v.front() >= '0' && v.front() <= '9') {
            // Stops before the next step could overflow: from 922337203685477579 the result is at
            // most 9223372036854775799, still inside int64.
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
    // last is inclusive, so 0-99 needs a total of at least 100.
    if (r.last < r.first || (r.total >= 0 && r.last >= r.total)) return std::nullopt;
    return r;
}

std::string strerrorText(int err) {
    return std::strerror(err);
}

} // namespace

// The easy handle goes first because it may refer to the header list and mime data until then. A
// tempPath still set here was never renamed into place, so the file is removed.
HttpTransfer::~HttpTransfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
    if (mime) curl_mime_free(mime);
    if (fd >= 0) ::close(fd);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
}

// The first error wins, message included: a later and more general one, such as curl's write error
// after onWrite refused data, changes nothing.
void HttpTransfer::fail(HttpError kind, std::string message) {
    if (failKind != HttpError::None) return;
    failKind = kind;
    failMessage = std::move(message);
}

// On false failKind is set and the client finishes the transfer without starting it; the
// destructor frees what was made so far. The body is prepared before any file is opened, so a bad
// body leaves no file behind.
bool HttpTransfer::setup(CURLSH* share) {
    const HttpRequest& r = request;
    easy = curl_easy_init();
    if (!easy) {
        fail(HttpError::Other, "cannot create a transfer");
        return false;
    }
    CURL* e = easy;
    classifyUrl();
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Lets the client get from a curl message back to this object, which must keep its address
    // while the handle is in use.
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // file is allowed for the request's own URL but not for the redirects below, so a server
    // cannot send the client to a local file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A transfer that began on https never goes on in the clear.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                     startsWithNoCase(r.url, "https://") ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SHARE, share);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""); // enables the (shared) cookie engine, reads no file
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeoutMs);
    // A stalled server fails the transfer instead of holding it for ever.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                     r.lowSpeedSeconds > 0 ? r.lowSpeedSeconds : kDefaultLowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     r.connectTimeoutMs > 0 ? r.connectTimeoutMs : kDefaultConnectTimeoutMs);
    if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
    if (r.range) {
        rangeText = std::to_string(r.range->from) + "-";
        if (r.range->to >= 0) rangeText += std::to_string(r.range->to);
        curl_easy_setopt(e, CURLOPT_RANGE, rangeText.c_str());
    }

    bool hasContentType = false;
    for (auto& [k, v] : r.headers) {
        if (equalsNoCase(k, "Content-Type")) hasContentType = true;
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = v.empty() ? k + ";" : k + ": " + v;
        headerList = curl_slist_append(headerList, line.c_str());
    }
    if (auto* raw = std::get_if<RawBody>(&r.body); raw && !hasContentType && !raw->contentType.empty())
        headerList = curl_slist_append(headerList, ("Content-Type: " + raw->contentType).c_str());

    bool hasBody = !std::holds_alternative<std::monostate>(r.body);
    switch (r.method) {
    case HttpMethod::Get:
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Head:
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        break;
    case HttpMethod::Post:
        // setBody makes the request a POST; PUT and DELETE then change only the verb through
        // CURLOPT_CUSTOMREQUEST. DELETE skips it when there is no body, whereas POST and PUT send
        // an empty one.
        if (!setBody()) return false;
        break;
    case HttpMethod::Put:
        if (!setBody()) return false;
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case HttpMethod::Delete:
        if (hasBody && !setBody()) return false;
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    // Set once the list is complete; curl keeps the pointer and does not copy the list, so the
    // destructor frees it last.
    if (headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList);

    if (!r.downloadPath.empty() && !r.appendToPath.empty()) {
        fail(HttpError::Other, "a download goes to a new file or to the end of one, not both");
        return false;
    }
    if (appending()) {
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
        // The file must exist: a transfer whose file was removed meanwhile creates none.
        fd = ::open(r.appendToPath.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            int err = errno;
            fail(HttpError::File, "cannot open the file to append to: " + strerrorText(err));
            return false;
        }
        // This length is both where the body starts and where a failed transfer is cut back to.
        appendStart = static_cast<std::int64_t>(st.st_size);
    } else if (downloading()) {
        // Larger reads cut per-call overhead on big files.
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
        // The temporary file sits beside the target so the later rename stays on one filesystem.
        // The suffix, 12 hex digits from 6 random bytes, keeps downloads of the same target apart,
        // and O_EXCL turns a name already taken into an error instead of a shared file.
        tempPath = r.downloadPath + ".part-" + hexEncode(randomBytes(6));
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            int err = errno;
            // Cleared because the name may belong to a file this transfer did not create, which
            // the destructor must not remove.
            tempPath.clear();
            fail(HttpError::File, "cannot create the download file: " + strerrorText(err));
            return false;
        }
    }
    return true;
}

// postData and mime are members because curl reads them during the transfer without copying. With
// no body set, postData is empty and a POST of length 0 is sent.
bool HttpTransfer::setBody() {
    CURL* e = easy;
    const HttpBody& body = request.body;
    if (auto* form = std::get_if<FormBody>(&body)) {
        postData = formEncode(form->fields);
    } else if (auto* raw = std::get_if<RawBody>(&body)) {
        postData = raw->data;
    } else if (auto* mp = std::get_if<MultipartBody>(&body)) {
        mime = curl_mime_init(e);
        for (auto& part : mp->parts) {
            curl_mimepart* p = curl_mime_addpart(mime);
            curl_mime_name(p, part.name.c_str());
            CURLcode rc = part.filePath.empty() ? curl_mime_data(p, part.value.data(), part.value.size())
                                                : curl_mime_filedata(p, part.filePath.c_str());
            if (rc != CURLE_OK) {
                fail(HttpError::File, "cannot attach multipart part \"" + part.name + "\"");
                return false;
            }
            // Comes after curl_mime_filedata, which sets the file's base name as the part's
            // filename; an explicit fileName replaces that.
            if (!part.fileName.empty()) curl_mime_filename(p, part.fileName.c_str());
            if (!part.contentType.empty()) curl_mime_type(p, part.contentType.c_str());
        }
        curl_easy_setopt(e, CURLOPT_MIMEPOST, mime);
        return true;
    }
    // Without the size curl would use strlen and stop at the first zero byte of a raw body.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, postData.c_str());
    return true;
}

// Finds file URLs, which bring no HTTP status and are checked against the file on disk instead.
// The path is percent-decoded because checkComplete passes it to stat: "/a%20b" becomes "/a b". A
// URL that does not parse is not failed here.
void HttpTransfer::classifyUrl() {
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && equalsNoCase(scheme, "file")) {
            isFileUrl = true;
            char* path = nullptr;
            if (curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) localPath = path;
            curl_free(path);
        }
        curl_free(scheme);
    }
    curl_url_cleanup(u);
}

// Status and Content-Range of the final response; false (with failKind set) when they make the
// transfer a failure.
bool HttpTransfer::checkHead() {
    if (isFileUrl) return true;
    if (!checkHeadStatusOnly()) return false;
    if (!request.range) return true;
    long code = response.status;
    const ByteRange& want = *request.range;
    // Another 2xx status means the body is not the requested part, often the whole file, and its
    // bytes would land at the wrong offset.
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
    // A bounded range may end early only at the end of the file: for 100-199 of a 150-byte file,
    // 100-149/150 passes and 100-140/150 does not. With an open end, last must be total - 1 unless
    // the total is unknown.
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

// The status is stored before it is judged, so a caller sees the 404 beside HttpStatus.
bool HttpTransfer::checkHeadStatusOnly() {
    if (isFileUrl) return true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    response.status = static_cast<int>(code);
    if (code >= 200 && code < 300) return true;
    fail(HttpError::HttpStatus, "HTTP status " + std::to_string(code));
    return false;
}

// After a clean transfer: the byte count is the one announced or requested.
bool HttpTransfer::checkComplete() {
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
        // A start past the end leaves 0 bytes, not a negative count. For a 100-byte file and range
        // 50-199, wanted is 150 and rest is 50; 50 bytes pass because the file ends there.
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
    // Needed even though onWrite may have made this check: a reply with an empty body never gets
    // there.
    if (!checkHead()) return false;
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // -1 means unknown for either length, as with a chunked reply, and that comparison is then
    // skipped.
    if ((length >= 0 && got != length) || (expectedLength >= 0 && got != expectedLength)) {
        fail(HttpError::Protocol, "body has " + std::to_string(got) + " bytes, expected " +
                                      std::to_string(length >= 0 ? length : expectedLength));
        return false;
    }
    return true;
}

// Also called for transfers that never started. curl's error comes first, then the completeness
// check, then the file, whose last steps may still fail; the error fields are therefore copied at
// the end.
void HttpTransfer::settle(CURLcode rc) {
    HttpResponse& resp = response;
    if (failKind == HttpError::None && rc != CURLE_OK) {
        fail(kindOf(rc), errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(rc));
    }
    if (failKind == HttpError::None && easy) checkComplete();
    if (appending() && fd >= 0) {
        // No disk sync either (see below); a failure takes back whatever part of the body got in.
        const bool failed = failKind != HttpError::None;
        if (failed && ::ftruncate(fd, appendStart) != 0)
            failMessage += "; cannot cut the file back: " + strerrorText(errno);
        if (::close(fd) != 0) {
            fail(HttpError::File, "cannot close the download file");
            if (!failed && ::truncate(request.appendToPath.c_str(), appendStart) != 0)
                failMessage += "; cannot cut the file back: " + strerrorText(errno);
        }
        fd = -1;
        resp.appendOffset = appendStart;
        if (failKind == HttpError::None) resp.filePath = request.appendToPath;
    } else if (downloading() && fd >= 0) {
        // A download can be fetched again, so it is renamed into place after its last write
        // without a disk sync (which halved throughput); files that must survive a power cut go
        // through atomicWrite.
        if (::close(fd) != 0) fail(HttpError::File, "cannot close the download file");
        fd = -1;
        if (failKind == HttpError::None) {
            // rename replaces an existing target in one step, so a reader sees the old file or the
            // complete new one. Clearing tempPath keeps the cleanup below from touching it.
            if (::rename(tempPath.c_str(), request.downloadPath.c_str()) == 0) {
                tempPath.clear();
                resp.filePath = request.downloadPath;
            } else {
                fail(HttpError::File, "cannot move the download into place: " + strerrorText(errno));
            }
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
            tempPath.clear();
        }
    }
    resp.error = failKind;
    resp.errorMessage = failMessage;
    if (isFileUrl && resp.error != HttpError::None) resp.status = 0;
}

// curl passes one whole line at a time, not zero-terminated. Any result other than n fails the
// transfer, so unusable lines are skipped but counted as handled.
size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (line.empty()) return n;
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        t->response.headers.clear(); // a new response (redirect, 100 Continue) starts
    } else if ((line.front() == ' ' || line.front() == '\t') && !t->response.headers.empty()) {
        // A folded line continues the header before it: "X-A: one" followed by "  two" gives "one
        // two".
        t->response.headers.back().second += ' ';
        t->response.headers.back().second += trim(line);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
    }
    return n;
}

size_t HttpTransfer::onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    size_t n = size * count;
    if (!t->headChecked) {
        t->headChecked = true;
        // Stop early rather than pull a whole file for an ignored range or an error page to disk.
        if ((t->downloading() || t->request.range) && !t->checkHead()) {
            // With the error cleared the page arrives in response.body, and checkComplete finds
            // the bad status again and reports HttpStatus. An ignored range or a wrong
            // Content-Range is refused even in memory.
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
            // An append writes at an explicit offset: with appendStart 1000, 4096 bytes received
            // and 60 of this chunk's 100 written, the next byte goes to 5156. This is why
            // bytesReceived grows only after the whole chunk is written.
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

void HttpTransfer::reportProgress() {
    queue->notifyProgress();
    if (!progress) return;
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Stored before posted is tested, so a call already queued picks up the newer numbers: three
    // chunks before the frame loop runs give one call.
    progress->got = response.bytesReceived;
    progress->total = length;
    if (progress->posted.exchange(true)) return; // one call queued at a time; it reads the latest
    queue->post([ps = progress, alive = alive] {
        // Reset before the values are read, so a chunk that arrives during fn queues another call
        // and the latest numbers are not lost. ps keeps the state alive after the transfer is
        // gone.
        ps->posted = false;
        if (*alive) ps->fn(ps->got, ps->total);
    });
}

} // namespace engine
