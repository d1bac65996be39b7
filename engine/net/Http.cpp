/*
 * Runs HTTP requests on one I/O thread and hands results back through shared PendingRequest
 * handles. Callers queue commands under a mutex and wake curl; the I/O thread alone drives the
 * multi handle and owns the running transfers. A request normally goes through submit, begin, curl
 * and collect or an abort, and ends in finish, which settles it, stores the response and either
 * posts a completion to the MainQueue or wakes a blocking caller. Each beginWork in submit is
 * matched by one endWork in finish, also on failure, abort and shutdown.
 */
#include "engine/net/Http.h"

#include "engine/io/Strings.h"
#include "engine/net/HttpTransfer.h"

#include <algorithm>
#include <array>
#include <deque>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// No default label, so a compiler that checks enum switches can point out an enumerator without a
// name; the last return covers values outside the enum.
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
        if (equalsNoCase(k, name)) return v;
    return std::nullopt;
}

std::vector<std::string> HttpResponse::headerValues(std::string_view name) const {
    std::vector<std::string> out;
    for (auto& [k, v] : headers)
        if (equalsNoCase(k, name)) out.push_back(v);
    return out;
}

bool PendingRequest::done() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

// Takes no lock: finish fills response_ before delivered_ can become true and does not write it
// again, so read it only after done() returned true.
const HttpResponse& PendingRequest::response() const {
    return response_;
}

struct HttpClient::Impl {
    enum class CommandKind { Submit, Abort, AbortAll, ClearCookies };
    struct Command {
        CommandKind kind;
        std::unique_ptr<HttpTransfer> transfer;
        HttpRequestId id = 0;
    };

    MainQueue& queue;
    LogFn log;
    // Posted closures hold this flag too, so one that runs after the client is gone can still read
    // it and skip the callback.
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

    // The thread starts last because run uses multi and share at once. The share keeps a pointer
    // to this object, which therefore must not move.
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

    // The flag is set before the wake-up so the loop sees it. The join precedes the cleanups
    // because run still ends its transfers on multi, and curl frees a share only when no easy
    // handle uses it any more.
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

    // A wake-up sent before the poll starts makes that poll return at once, so a command does not
    // sit out the one-second limit in run.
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
        // Copied before the move below: once pushed, the transfer may be finished and destroyed
        // before submit returns.
        auto pending = t->pending;
        queue.beginWork();
        ++inFlight;
        push({CommandKind::Submit, std::move(t), 0});
        return pending;
    }

    // Everything below runs on the I/O thread.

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
            // log is called on the I/O thread here, not on the frame loop.
            if (mc != CURLM_OK && log) log(std::string("HTTP poll failed: ") + curl_multi_strerror(mc));
        }
        // Shutdown: nothing is posted any more, waiters are released.
        std::vector<HttpRequestId> ids;
        for (auto& [id, t] : active)
            ids.push_back(id);
        for (auto id : ids)
            abortActive(id, false);
        std::lock_guard lock(mutex);
        // Submits queued after the last swap never started; finishing them here still releases
        // their waiters and balances beginWork.
        for (auto& c : commands)
            if (c.transfer) {
                c.transfer->fail(HttpError::Aborted, "aborted");
                finish(std::move(c.transfer), CURLE_OK, false);
            }
        commands.clear();
    }

    // Commands run in queue order, so an abort queued after its submit finds the transfer if it
    // started. With stop set, no transfer starts and nothing is posted.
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
            // Ids are copied first because abortActive erases from active, which would invalidate
            // the loop's iterator.
            std::vector<HttpRequestId> ids;
            for (auto& [id, t] : active)
                ids.push_back(id);
            for (auto id : ids)
                abortActive(id, !stop);
            break;
        }
        case CommandKind::ClearCookies: {
            // Cookies live in the share, so a short-lived easy handle joined to it can erase them
            // for all transfers.
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_SHARE, share);
            curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
            curl_easy_setopt(e, CURLOPT_COOKIELIST, "ALL");
            curl_easy_cleanup(e);
            break;
        }
        }
    }

    // The id must be in active, as the callers ensure. The error is set directly, not through
    // fail, so Aborted replaces one recorded earlier.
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
            // Copied before curl_multi_remove_handle, which invalidates msg.
            CURLcode rc = msg->data.result;
            curl_multi_remove_handle(multi, msg->easy_handle);
            auto it = active.find(raw->id);
            auto t = std::move(it->second);
            active.erase(it);
            finish(std::move(t), rc, true);
        }
    }

    void begin(std::unique_ptr<HttpTransfer> t) {
        // CURLE_OK here and below only means curl has nothing to report; the error is already in
        // failKind, which settle keeps.
        if (!t->setup(share)) {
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

    // Last step of a transfer, run once for each. A posted request gets finished_ now and
    // delivered_ later on the frame loop; a blocking one leaves delivered_ to sendBlocking; at
    // shutdown an asynchronous handle gets both at once and its onDone is dropped.
    void finish(std::unique_ptr<HttpTransfer> t, CURLcode rc, bool post) {
        t->settle(rc);
        HttpResponse result = std::move(t->response);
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
                    // Set before onDone, so the callback already sees its request as done. When
                    // alive is false only the callback is skipped.
                    pending->delivered_ = true;
                }
                if (*alive && onDone) onDone(pending->response_);
            });
            queue.endWork();
        }
    }
};

HttpClient::HttpClient(MainQueue& queue, LogFn log) : impl_(std::make_unique<Impl>(queue, std::move(log))) {}

// alive goes false first, so calls still waiting in the queue drop their callbacks; the reset then
// aborts the transfers and joins the thread.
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
    // A limit of 0 would mean none, so at least 1 ms is used. The request's own limit can only
    // shorten it: with timeout 5000 and timeoutMs 2000, curl stops at 2000.
    long ms = std::max<long>(1, static_cast<long>(timeout.count()));
    request.timeoutMs = request.timeoutMs > 0 ? std::min(request.timeoutMs, ms) : ms;
    auto pending = impl_->submit(std::move(request), {}, {}, false);
    std::unique_lock lock(pending->mutex_);
    auto finished = [&] { return pending->finished_; };
    bool timedOut = false;
    // curl enforces the time-out itself; the grace only guards against a stuck transfer.
    if (!pending->cv_.wait_for(lock, std::chrono::milliseconds(ms) + std::chrono::seconds(1), finished)) {
        // Worst case for a timeout of 5000 ms: 6 s in the first wait, then the abort and up to 2 s
        // more.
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
    // An abort after the first wait ran out becomes Timeout; without that it stays Aborted. A real
    // result that arrived during the second wait is returned as it is.
    if (timedOut && r.error == HttpError::Aborted) {
        r.error = HttpError::Timeout;
        r.errorMessage = "no result within the time-out";
    }
    return r;
}

// Returns before the abort has happened. onDone still comes, with Aborted or with the real result
// if that was first.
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
