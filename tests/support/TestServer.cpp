/*
 * Runs an HTTP server on its own thread and answers from scripted routes. The constructor
 * registers the routes, binds a port and returns once the server is running; the destructor wakes
 * slow handlers before it stops the server and joins the thread. Requests pass through a
 * pre-routing step that records them and clears the library's parsed ranges, so that the memory
 * and file routes can cut ranges themselves. One mutex guards the stored bytes, the folder, the
 * request log and the stop flag, which handler threads share with the test.
 */
#include "tests/support/TestServer.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace testsupport {

namespace {

// The part of the body to send, in bytes from its start.
struct Slice {
    std::size_t offset = 0, length = 0;
};

// One "bytes=a-b" range served the way real servers do: an end past the last byte is clipped, a start
// past the end is 416. Several ranges are not needed by the tests and get the whole body.
bool applyRange(const httplib::Request& req, httplib::Response& res, std::size_t size, Slice& slice) {
    // The whole body with status 200 is the answer unless a single well-formed range is found
    // below.
    slice = {0, size};
    res.status = 200;
    std::string h = req.get_header_value("Range");
    if (h.rfind("bytes=", 0) != 0 || h.find(',') != std::string::npos) return true;
    std::string spec = h.substr(6);
    auto dash = spec.find('-');
    if (dash == std::string::npos) return true;
    std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
    std::size_t first, last;
    if (a.empty()) { // suffix: the last b bytes
        // For a size of 10, "bytes=-3" gives first 7 and last 9, so the slice is {7, 3}. A suffix
        // longer than the body starts at 0.
        std::size_t n = std::stoull(b);
        first = n >= size ? 0 : size - n;
        last = size - 1;
    } else {
        first = std::stoull(a);
        // For a size of 10, "bytes=4-99" is clipped to last 9, giving the slice {4, 6} and the
        // header "bytes 4-9/10".
        last = b.empty() ? size - 1 : std::min<std::size_t>(std::stoull(b), size - 1);
    }
    // An empty body ends here for any range: size - 1 wraps round to a huge value, but first is
    // never below a size of 0.
    if (first >= size || last < first) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        // False tells the caller that the reply is complete and gets no body.
        return false;
    }
    slice = {first, last - first + 1};
    res.status = 206;
    res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                        std::to_string(size));
    return true;
}

// Keeps order and repeated names, which a map would lose. "a=1&b" gives (a, 1) and (b, empty), and
// empty text gives no pairs.
std::vector<std::pair<std::string, std::string>> splitPairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t pos = 0;
    while (pos <= text.size() && !text.empty()) {
        auto amp = text.find('&', pos);
        std::string item = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        auto eq = item.find('=');
        std::string k = eq == std::string::npos ? item : item.substr(0, eq);
        std::string v = eq == std::string::npos ? "" : item.substr(eq + 1);
        // Decoding comes after splitting, so an encoded "&" or "=" stays inside its name or value.
        // The flag turns "+" into a space.
        out.emplace_back(httplib::detail::decode_url(k, true), httplib::detail::decode_url(v, true));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return out;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes; 0x0a becomes
    // "0a".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

} // namespace

TestServer::TestServer() {
    // Idle kept-alive connections end after a second, so they do not hold up shutdown for long.
    server_.set_keep_alive_timeout(1);
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        record(req);
        // The library's own range handling does not clip ends past the last byte; ranges are served here.
        const_cast<httplib::Request&>(req).ranges.clear();
        // Unhandled passes the request on to the routes; it has been recorded even if no route
        // matches.
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server_.Get("/mem/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
        // The bytes are copied under the lock, so the reply is built without holding it and
        // addBytes may replace the entry meanwhile.
        std::string bytes;
        {
            std::lock_guard lock(mutex_);
            auto it = bytes_.find(req.matches[1]);
            if (it == bytes_.end()) {
                res.status = 404;
                return;
            }
            bytes = it->second;
        }
        Slice s;
        if (!applyRange(req, res, bytes.size(), s)) return;
        // Puts the 200 or 206 chosen by applyRange back after the body is set.
        int status = res.status;
        res.set_content(bytes.substr(s.offset, s.length), "application/octet-stream");
        res.status = status;
    });

    server_.Get("/files/(.*)",
                [this](const httplib::Request& req, httplib::Response& res) { handleFile(req, res); });

    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json j;
        j["method"] = req.method;
        j["content_type"] = req.get_header_value("Content-Type");
        j["body"] = req.body;
        j["body_hex"] = hex(req.body);
        // An array of pairs rather than an object, so repeated headers all survive.
        nlohmann::json headers = nlohmann::json::array();
        for (auto& [k, v] : req.headers)
            headers.push_back({k, v});
        j["headers"] = headers;
        nlohmann::json form = nlohmann::json::array();
        // Tests only the start of the value, so a charset parameter after the type is accepted.
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            for (auto& [k, v] : splitPairs(req.body))
                form.push_back({k, v});
        j["form"] = form;
        nlohmann::json files = nlohmann::json::array();
        for (auto& [name, f] : req.files)
            files.push_back({{"name", f.name},
                             {"filename", f.filename},
                             {"content_type", f.content_type},
                             {"content", f.content},
                             {"content_hex", hex(f.content)}});
        j["files"] = files;
        // Binary bodies are not UTF-8; their hex fields carry them exactly.
        res.set_content(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
    };
    server_.Get("/echo", echo);
    server_.Post("/echo", echo);
    server_.Put("/echo", echo);
    server_.Delete("/echo", echo);

    server_.Get("/cookie/set", [](const httplib::Request& req, httplib::Response& res) {
        // Reads the raw target to keep the pairs in the order they were written; "?a=1&b=2" adds
        // "a=1; Path=/" and then "b=2; Path=/".
        auto q = req.target.find('?');
        if (q != std::string::npos)
            for (auto& [k, v] : splitPairs(req.target.substr(q + 1)))
                res.headers.emplace("Set-Cookie", k + "=" + v + "; Path=/");
        res.set_content("set", "text/plain");
    });
    server_.Get("/cookie/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        if (res.status != 204 && res.status != 304) // these never carry a body
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
        int ms = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 1000;
        std::unique_lock lock(mutex_);
        // The mutex is released while waiting, so other handlers keep working. The condition ends
        // the wait early on shutdown and ignores spurious wakeups.
        stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
        res.set_content("slow", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("to"));
    });

    // Binding happens before the thread starts, so the port is known here and a failure can be
    // thrown to the test.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Without this wait, the destructor's stop() could run before the server has started
    // listening.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    {
        // Setting the flag under the mutex keeps a slow handler from missing the notification
        // between its check and its wait. This has to come before stop(), or the join could last
        // as long as the slowest request.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    server_.stop();
    thread_.join();
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestServer::addBytes(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    bytes_[name] = std::move(bytes);
}

void TestServer::serveFolder(const std::filesystem::path& dir) {
    std::lock_guard lock(mutex_);
    folder_ = dir;
}

std::vector<SeenRequest> TestServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::vector<SeenRequest> TestServer::seen(const std::string& path) const {
    std::vector<SeenRequest> out;
    // seen() takes the lock and returns a copy, so this method must not hold the mutex itself; it
    // would deadlock.
    for (auto& r : seen())
        if (r.path == path) out.push_back(r);
    return out;
}

void TestServer::record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.method, req.path, req.get_header_value("Range")});
}

void TestServer::handleFile(const httplib::Request& req, httplib::Response& res) {
    std::string rel = req.matches[1];
    // Refuses any path with two dots in a row, including a plain name such as "a..b".
    if (rel.find("..") != std::string::npos) {
        res.status = 403;
        return;
    }
    std::filesystem::path path;
    {
        std::lock_guard lock(mutex_);
        if (folder_.empty()) {
            res.status = 404;
            return;
        }
        path = folder_ / rel;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a directory for reading succeeds, so the type check is what turns it into a 404.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        res.status = 404;
        return;
    }
    // The provider runs after this method returns, so the descriptor is shared with it and closes
    // when the last copy goes. It also closes on the early return for a bad range.
    auto file = std::shared_ptr<int>(new int(fd), [](int* p) {
        ::close(*p);
        delete p;
    });
    Slice s;
    if (!applyRange(req, res, static_cast<std::size_t>(st.st_size), s)) return;
    // Streamed in chunks so big files do not sit in memory.
    res.set_content_provider(
        s.length, "application/octet-stream",
        [file, base = s.offset](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // At most 1 MiB per call; the library calls again with a higher offset until the slice
            // is sent.
            std::string buf(std::min<std::size_t>(length, 1 << 20), '\0');
            // The offset counts from the start of the slice: for the slice {4, 6}, offset 2 reads
            // at file position 6.
            ssize_t n = ::pread(*file, buf.data(), buf.size(), static_cast<off_t>(base + offset));
            // Ends the transfer on a read error or when the file has become shorter than the size
            // measured above.
            if (n <= 0) return false;
            return sink.write(buf.data(), static_cast<std::size_t>(n));
        });
}

} // namespace testsupport
