// Requests in memory: methods and bodies, headers, cookies, statuses, transport errors, the blocking
// call, progress, shutdown and the encoding helpers.
#include "engine/net/Crypto.h"
#include "engine/net/Http.h"

#include "tests/engine/net/NetTestUtil.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace engine;
using namespace nettest;
using testsupport::RawServer;
using testsupport::TestServer;
using json = nlohmann::json;

namespace {

// Builds a request with everything but method, address and body at its default.
HttpRequest make(HttpMethod method, std::string url, HttpBody body = {}) {
    HttpRequest r;
    r.method = method;
    r.url = std::move(url);
    r.body = std::move(body);
    return r;
}

// Reads what /echo reports about the request it received. Parsing is told not to throw, so a body
// that is not JSON comes back as a discarded value.
json echoOf(const HttpResponse& r) {
    EXPECT_TRUE(r.ok()) << httpErrorName(r.error) << ": " << r.errorMessage;
    return json::parse(r.body, nullptr, false);
}

// A port nothing listens on: bound once, then released.
int closedPort() {
    // The zeroed address asks for port 0, which lets the system choose a free one. getsockname()
    // then reads the choice back, and ntohs() turns it into host byte order.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Passed by pointer because getsockname() takes the buffer size from it and writes the used
    // size back.
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace

class HttpClientTest : public ::testing::Test {
protected:
    // The client is built with the queue and is declared after it, so it is destroyed first and
    // its queue is still there. Each test gets its own set, so cookies and served bytes do not
    // carry over.
    TestServer server;
    MainQueue queue;
    HttpClient client{queue};
};

TEST_F(HttpClientTest, MethodsAndBodiesReachTheServer) {
    // In the form case the space in "v w" arrives as a plus sign. The last row shows that a POST
    // without a body still goes out with the form content type and an empty body.
    struct {
        HttpMethod method;
        HttpBody body;
        std::string method_name, contentType, rawBody;
    } cases[] = {
        {HttpMethod::Get, {}, "GET", "", ""},
        {HttpMethod::Post, FormBody{{{"k", "v w"}}}, "POST", "application/x-www-form-urlencoded", "k=v+w"},
        {HttpMethod::Post, RawBody{R"({"a":[1,2]})", "application/json"}, "POST", "application/json",
         R"({"a":[1,2]})"},
        {HttpMethod::Put, RawBody{"plain", "text/plain"}, "PUT", "text/plain", "plain"},
        {HttpMethod::Delete, {}, "DELETE", "", ""},
        {HttpMethod::Post, {}, "POST", "application/x-www-form-urlencoded", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.method_name + " " + c.rawBody);
        auto echo = echoOf(fetch(client, queue, make(c.method, server.url("/echo"), c.body)));
        EXPECT_EQ(echo["method"], c.method_name);
        EXPECT_EQ(echo["content_type"], c.contentType);
        EXPECT_EQ(echo["body"], c.rawBody);
    }
    // HEAD: the status and headers of the GET, no body.
    auto head = fetch(client, queue, make(HttpMethod::Head, server.url("/echo")));
    EXPECT_TRUE(head.ok()) << head.errorMessage;
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // The server's type for the echo, found by a lower-case name. It must be there although HEAD
    // brings no body.
    EXPECT_EQ(head.header("content-type").value_or(""), "application/json");
}

TEST_F(HttpClientTest, RepeatedFormKeysArriveInOrder) {
    // The key "a" comes three times with other keys between, so a map or a grouping by key would
    // change the result. The second value holds a space, both form separators and a two byte UTF-8
    // character, which must survive encoding and decoding.
    const HttpFields fields = {{"a", "1"}, {"b", "x y&z=\xc3\xbc"}, {"a", "2"}, {"c", ""}, {"a", "3"}};
    auto echo = echoOf(fetch(client, queue, make(HttpMethod::Post, server.url("/echo"), FormBody{fields})));
    HttpFields got;
    for (auto& p : echo["form"])
        got.emplace_back(p[0], p[1]);
    EXPECT_EQ(got, fields);
}

TEST_F(HttpClientTest, MultipartFieldsAndFiles) {
    TempDir dir;
    // The length is given because the data contains a zero byte, at which a plain literal would be
    // cut off.
    writeAll(dir / "photo.png", std::string("\x89PNG\r\n\x1a\n\0data", 13));
    // The entries show three kinds of part: a plain field, a file read from disk and a file whose
    // content is given inline. With no file name set, the disk file is sent under the last part of
    // its path, "photo.png".
    MultipartBody body{{
        {"user", "ann", "", "", ""},
        {"upload", "", (dir / "photo.png").string(), "", "image/png"},
        {"notes", "line1\nline2", "", "notes.txt", "text/plain"},
    }};
    auto echo = echoOf(fetch(client, queue, make(HttpMethod::Post, server.url("/echo"), body)));
    EXPECT_EQ(echo["content_type"].get<std::string>().rfind("multipart/form-data", 0), 0u);
    // Keyed by name, so the checks do not depend on the order in which the echo lists the parts.
    std::map<std::string, json> files;
    for (auto& f : echo["files"])
        files[f["name"]] = f;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files["user"]["content"], "ann");
    EXPECT_EQ(files["upload"]["filename"], "photo.png");
    EXPECT_EQ(files["upload"]["content_type"], "image/png");
    // Compared as hex, because these bytes are not valid UTF-8 and could not travel as a JSON
    // string.
    EXPECT_EQ(files["upload"]["content_hex"], hexEncode(std::string("\x89PNG\r\n\x1a\n\0data", 13)));
    EXPECT_EQ(files["notes"]["filename"], "notes.txt");
    EXPECT_EQ(files["notes"]["content"], "line1\nline2");

    auto missing = fetch(client, queue,
                         make(HttpMethod::Post, server.url("/echo"),
                              MultipartBody{{{"f", "", (dir / "missing.bin").string(), "", ""}}}));
    // A part whose file can't be read fails the request with a file error instead of being sent
    // empty.
    EXPECT_EQ(missing.error, HttpError::File);
}

TEST_F(HttpClientTest, RequestHeadersSentInOrderAndResponseHeadersCaseInsensitive) {
    // A raw server keeps the request as it was sent, which the order of the header lines and the
    // repeated name need. Its reply uses two spellings of one header name.
    RawServer raw(RawServer::raw(RawServer::response(200, "ok", "X-Reply: a\r\nx-reply: b\r\n")));
    auto req = make(HttpMethod::Get, raw.url("/h"));
    req.headers = {{"X-First", "1"}, {"Authorization", "Bearer t0k"}, {"X-Empty", ""}, {"X-First", "2"}};
    auto r = fetch(client, queue, req);
    ASSERT_TRUE(r.ok()) << r.errorMessage;
    ASSERT_EQ(raw.requests().size(), 1u);
    const std::string sent = raw.requests()[0];
    // Finds a whole header line, with a line break on both sides. "X-Empty:" therefore matches
    // only if nothing follows the colon, and a longer value can't match by its beginning.
    auto at = [&](const std::string& line) { return sent.find("\r\n" + line + "\r\n"); };
    ASSERT_NE(at("X-First: 1"), std::string::npos) << sent;
    EXPECT_LT(at("X-First: 1"), at("Authorization: Bearer t0k"));
    EXPECT_LT(at("Authorization: Bearer t0k"), at("X-Empty:"));
    EXPECT_LT(at("X-Empty:"), at("X-First: 2"));
    // Needed besides the order checks: npos is the largest size_t, so a missing last line would
    // pass the comparison above.
    EXPECT_NE(at("X-First: 2"), std::string::npos);

    // header() gives the first of several values, headerValues() all of them in the order
    // received.
    EXPECT_EQ(r.header("x-REPLY"), "a");
    EXPECT_EQ(r.headerValues("X-Reply"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.header("content-length"), "2");
    EXPECT_FALSE(r.header("X-Not-There"));
}

TEST_F(HttpClientTest, CookiesSetByOneResponseAreSentOnTheNext) {
    auto set = fetch(client, queue, make(HttpMethod::Get, server.url("/cookie/set?session=abc&theme=dark")));
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set.headerValues("set-cookie"),
              (std::vector<std::string>{"session=abc; Path=/", "theme=dark; Path=/"})); // both, in order
    // Nothing is set on this request: the cookies come from what the client kept of the response
    // before.
    auto echo = fetch(client, queue, make(HttpMethod::Get, server.url("/cookie/echo")));
    EXPECT_NE(echo.body.find("session=abc"), std::string::npos) << echo.body;
    EXPECT_NE(echo.body.find("theme=dark"), std::string::npos) << echo.body;

    // The jar belongs to the client.
    HttpClient other(queue);
    // Same server and queue but a new client, so no cookie is sent and the echo is empty.
    EXPECT_EQ(fetch(other, queue, make(HttpMethod::Get, server.url("/cookie/echo"))).body, "");

    client.clearCookies();
    EXPECT_EQ(fetch(client, queue, make(HttpMethod::Get, server.url("/cookie/echo"))).body, "");
}

TEST_F(HttpClientTest, StatusesOutside2xxAreFailuresWithTheirBody) {
    // Success means 2xx, so 204 counts and 301 does not. The status is kept in either case, and a
    // failure's body stays readable, which is checked from 400 up.
    struct {
        int status;
        bool ok;
    } cases[] = {{200, true}, {204, true}, {301, false}, {404, false}, {500, false}, {503, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto r =
            fetch(client, queue, make(HttpMethod::Get, server.url("/status/" + std::to_string(c.status))));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.error, c.ok ? HttpError::None : HttpError::HttpStatus) << r.errorMessage;
        if (c.status >= 400) {
            EXPECT_EQ(r.body, "status " + std::to_string(c.status));
        }
    }
}

TEST_F(HttpClientTest, RedirectsFollowedOnlyToHttp) {
    // The target is percent-encoded because it is an address within a query value, where its own
    // separators could be misread.
    auto ok =
        fetch(client, queue,
              make(HttpMethod::Get, server.url("/redirect?to=" + percentEncode(server.url("/status/200")))));
    EXPECT_TRUE(ok.ok()) << ok.errorMessage;
    EXPECT_EQ(ok.body, "status 200");

    TempDir dir;
    writeAll(dir / "secret.txt", "secret");
    auto toFile =
        fetch(client, queue,
              make(HttpMethod::Get,
                   server.url("/redirect?to=" + percentEncode("file://" + (dir / "secret.txt").string()))));
    EXPECT_EQ(toFile.error, HttpError::Protocol);
    EXPECT_EQ(toFile.body.find("secret"), std::string::npos);
}

TEST_F(HttpClientTest, TransportFailuresHaveTheirKind) {
    // A TLS server with a self-signed certificate: verification must refuse it.
    httplib::SSLServer tls(VRS_TEST_DIR "/engine/net/fixtures/selfsigned.crt",
                           VRS_TEST_DIR "/engine/net/fixtures/selfsigned.key");
    // Stops the test before the thread below exists, since leaving with a joinable std::thread
    // would end the program.
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("tls", "text/plain"); });
    // Binds before the thread starts, so the port is already known when the addresses are built.
    int tlsPort = tls.bind_to_any_port("127.0.0.1");
    std::thread tlsThread([&] { tls.listen_after_bind(); });
    // Requests are sent only once the server accepts them. Otherwise the certificate case could
    // fail for another reason.
    while (!tls.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    RawServer garbage(RawServer::raw("this is not http\r\n\r\n"));
    const std::string plainHttps = "https://127.0.0.1:" + std::to_string(server.port()) + "/status/200";
    // One address for each way of failing. HTTPS to the plain server connects but gets no TLS
    // handshake, so it counts as Tls and not as Connect. The ftp address is refused for its
    // scheme, although something listens on that port.
    struct {
        const char* name;
        std::string url;
        HttpError kind;
    } cases[] = {
        {"nothing listening", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", HttpError::Connect},
        {"self-signed certificate", "https://127.0.0.1:" + std::to_string(tlsPort) + "/", HttpError::Tls},
        {"https to a plain server", plainHttps, HttpError::Tls},
        {"not http", garbage.url("/"), HttpError::Protocol},
        {"protocol not allowed", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/",
         HttpError::Protocol},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = fetch(client, queue, make(HttpMethod::Get, c.url));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(httpErrorName(r.error), std::string(httpErrorName(c.kind))) << r.errorMessage;
    }
    // The thread returns from listen_after_bind() only after stop(), so joining first would wait
    // forever. The loop above uses EXPECT rather than ASSERT, so a failing case can't skip these
    // two lines.
    tls.stop();
    tlsThread.join();
}

// Many transfers at once on the one I/O thread: each completion carries its own request's bytes.
TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnResult) {
    const std::string content = testBytes(64 * 1024, 21);
    server.addBytes("c.bin", content);
    constexpr int n = 12;
    // Sized before the first send, because the callbacks write to their slots by index. No lock is
    // needed, as they run on the thread that pumps the queue.
    std::vector<HttpResponse> results(n);
    std::vector<int> calls(n, 0);
    for (int i = 0; i < n; ++i) {
        auto req = make(HttpMethod::Get, server.url("/mem/c.bin"));
        // Start and length both differ by request: for i = 3 it is bytes 3000 to 4002, which makes
        // 1003. A result delivered to the wrong callback would show in the comparison below.
        req.range = ByteRange{i * 1000, i * 1000 + 999 + i};
        // The index is captured by value, since the loop variable changes and is gone by the time
        // the callback runs.
        client.send(req, [&, i](const HttpResponse& r) {
            ++calls[i];
            results[i] = r;
        });
    }
    // Waits for the queue as well as the client, so that no completion is still due when the
    // results are read.
    ASSERT_TRUE(pumpUntil(queue, [&] { return client.inFlight() == 0 && !queue.busy(); }));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i], 1);
        ASSERT_TRUE(results[i].ok()) << results[i].errorMessage;
        EXPECT_TRUE(results[i].body == content.substr(static_cast<std::size_t>(i) * 1000, 1000 + i));
    }
}

TEST_F(HttpClientTest, TimeoutIsReportedAsTimeout) {
    auto req = make(HttpMethod::Get, server.url("/slow?ms=5000"));
    // Far below the delay asked of the server, so the client's own limit ends the request.
    req.timeoutMs = 300;
    auto r = fetch(client, queue, req);
    EXPECT_EQ(r.error, HttpError::Timeout);
}

TEST_F(HttpClientTest, BlockingCallNeedsNoFrameLoop) {
    // The second argument is the time limit. Nothing pumps the queue here, so a call that relied
    // on it for its result would not return one.
    auto r = client.sendBlocking(make(HttpMethod::Post, server.url("/echo"), FormBody{{{"a", "b"}}}),
                                 std::chrono::seconds(5));
    EXPECT_EQ(echoOf(r)["body"], "a=b");
    auto slow = client.sendBlocking(make(HttpMethod::Get, server.url("/slow?ms=5000")),
                                    std::chrono::milliseconds(300));
    EXPECT_EQ(slow.error, HttpError::Timeout);
    // Neither the finished nor the timed-out call may leave a callback or a count of open work
    // behind.
    EXPECT_EQ(queue.drain(), 0u); // nothing was posted for either
    EXPECT_EQ(queue.inFlight(), 0);
}

TEST_F(HttpClientTest, CallbacksRunOnlyOnTheFrameLoopAndCountAsWork) {
    std::vector<std::string> events;
    auto mainThread = std::this_thread::get_id();
    // Collects over all calls and is checked once at the end, so a single callback on another
    // thread is enough to fail.
    bool offThread = false;
    RawServer slow(RawServer::slowBody(testBytes(50'000), 5000, 10));
    client.send(
        make(HttpMethod::Get, slow.url("/")),
        [&](const HttpResponse& r) {
            offThread |= std::this_thread::get_id() != mainThread;
            events.push_back(r.ok() ? "done" : "failed");
        },
        [&](std::int64_t got, std::int64_t total) {
            offThread |= std::this_thread::get_id() != mainThread;
            // Repeated progress is stored once, so the list stays the same however many pieces the
            // body arrives in.
            if (events.empty() || events.back() != "progress") events.push_back("progress");
            EXPECT_EQ(total, 50'000);
            EXPECT_LE(got, total);
        });
    // Already counted right after send(), before the queue has been pumped, so a frame loop can
    // tell that work is open.
    EXPECT_EQ(queue.inFlight(), 1);
    ASSERT_TRUE(pumpUntil(queue, [&] { return !events.empty() && events.back() == "done"; }));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(events.front(), "progress");
    EXPECT_TRUE(workSettles(queue));
}

TEST_F(HttpClientTest, ProgressTotalUnknownWithoutLength) {
    RawServer chunked(
        RawServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"));
    // Starts at 0, so the expected -1 also proves that progress was reported. A chunked body
    // carries no Content-Length, which leaves the total unknown.
    std::int64_t lastTotal = 0;
    auto pending = client.start(make(HttpMethod::Get, chunked.url("/")), {},
                                [&](std::int64_t, std::int64_t total) { lastTotal = total; });
    ASSERT_TRUE(pumpUntil(queue, [&] { return pending->done(); }));
    EXPECT_TRUE(pending->response().ok());
    EXPECT_EQ(pending->response().body, "hello");
    EXPECT_EQ(lastTotal, -1);
}

// Whatever was posted before the destruction and not yet drained is dropped too; a transfer that would
// take many seconds does not hold the destruction up.
TEST_F(HttpClientTest, DestroyedClientRunsNoCallbacks) {
    // Lives outside the block, so a callback that ran after the client's end could still count
    // here safely for the test.
    int calls = 0;
    RawServer slow(RawServer::slowBody(testBytes(100'000), 100, 20));
    {
        HttpClient shortLived(queue);
        shortLived.send(
            make(HttpMethod::Get, slow.url("/")), [&](const HttpResponse&) { ++calls; },
            [&](std::int64_t, std::int64_t) { ++calls; });
        shortLived.send(make(HttpMethod::Get, server.url("/status/200")),
                        [&](const HttpResponse&) { ++calls; });
        // Waits up to 2.5 seconds for the slow server to see a connection, so that the client is
        // destroyed during a transfer and not before it.
        for (int i = 0; i < 500 && slow.connections() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Gives the quick request time to post its completion. It is deliberately not drained, so
        // the destructor meets both an open transfer and a callback that is waiting.
        queue.waitForProgress(std::chrono::milliseconds(200));
    }
    // Would run anything left in the queue, which would then raise the count.
    queue.drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(queue.inFlight(), 0);
}

TEST(HttpEncoding, PercentAndFormEncoding) {
    // Letters, digits and the four marks - . _ ~ stay as they are. Other bytes become upper-case
    // hex one by one, so a two byte character gives two escapes. Each pair is checked in both
    // directions.
    const std::pair<std::string, std::string> component[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b/c?d=e&f#g", "a%20b%2Fc%3Fd%3De%26f%23g"},
        {"\xc3\xbc+%", "%C3%BC%2B%25"},
        {std::string("\0\x7f", 2), "%00%7F"},
    };
    for (auto& [raw, encoded] : component) {
        EXPECT_EQ(percentEncode(raw), encoded);
        EXPECT_EQ(percentDecode(encoded), raw);
    }
    // Form encoding writes a space as a plus, so a real plus has to become %2B. Repeated keys are
    // kept in order, and an empty value still has its equals sign.
    EXPECT_EQ(formEncode({{"a b", "c+d"}, {"a b", "&="}, {"e", ""}}), "a+b=c%2Bd&a+b=%26%3D&e=");
    // The second argument decides whether a plus means a space. %20 is decoded as a space in this
    // mode too.
    EXPECT_EQ(percentDecode("a+b%20c", true), "a b c");
    EXPECT_EQ(percentDecode("a+b", false), "a+b");
    // A percent sign needs two hex digits after it. Ending early or having another character there
    // makes the whole decode fail instead of letting the text through.
    for (const char* bad : {"%", "%4", "a%G0", "%0z", "%%"})
        EXPECT_FALSE(percentDecode(bad)) << bad;
}
