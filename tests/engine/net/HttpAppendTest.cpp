// Downloads written after the end of an existing file: the bytes, where they start, and failures that
// leave the file as it was.
#include "engine/net/Http.h"

#include "tests/engine/net/NetTestUtil.h"
#include "tests/support/RawServer.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace nettest;
using testsupport::RawServer;
using testsupport::TestServer;

namespace {

// Builds a GET that adds to an existing file. Without a range it asks for the whole body.
HttpRequest appendTo(std::string url, const fs::path& target, std::optional<ByteRange> range = {}) {
    HttpRequest r;
    r.url = std::move(url);
    r.appendToPath = target.string();
    r.range = range;
    return r;
}

} // namespace

// Three ranged parts, from a streamed file, memory and a file:// address, each added after the last.
TEST(HttpAppend, RangedPartsGoAfterTheExistingBytes) {
    // Declared before the server, so the served folder outlives it: locals are destroyed in
    // reverse order.
    TempDir served, out;
    // The size is not a multiple of three, so the last part is longer than the others.
    const std::string content = testBytes(700'001, 21);
    writeAll(served / "big.bin", content);
    TestServer server;
    server.serveFolder(served.path());
    server.addBytes("big.bin", content);

    const std::int64_t size = static_cast<std::int64_t>(content.size());
    // Here part is 233,333. The ranges include both ends, and the last one runs to index 700,001,
    // one past the final byte at 700,000. The server's answer stops at the real end, so that part
    // brings 700,000 - 466,666 + 1 = 233,335 bytes.
    const std::int64_t part = size / 3;
    const ByteRange parts[] = {{0, part - 1}, {part, 2 * part - 1}, {2 * part, size}};
    const std::pair<std::string, std::string> sources[] = {
        {"streamed", server.url("/files/big.bin")},
        {"memory", server.url("/mem/big.bin")},
        {"fileurl", "file://" + (served / "big.bin").string()}};
    for (auto& [label, url] : sources) {
        SCOPED_TRACE(label);
        MainQueue queue;
        HttpClient client(queue);
        const fs::path target = out / (label + ".bin");
        writeAll(target, "head");
        // The length of "head". A download that replaced the file or began at zero would fail the
        // offset check.
        std::int64_t offset = 4;
        for (const ByteRange& range : parts) {
            // Starts at a value that progress can't report, so a part without a progress call
            // shows up.
            std::int64_t lastGot = -1;
            auto pending = client.start(appendTo(url, target, range), {},
                                        [&](std::int64_t got, std::int64_t) { lastGot = got; });
            // Each part has to finish before the next is started, as the file's end at that time
            // decides where the bytes go.
            ASSERT_TRUE(pumpUntil(queue, [&] { return pending->done(); }));
            const HttpResponse& r = pending->response();
            ASSERT_TRUE(r.ok()) << httpErrorName(r.error) << ": " << r.errorMessage;
            EXPECT_EQ(r.status, 206);
            EXPECT_EQ(r.filePath, target.string());
            // The bytes went to the file, so the response holds none.
            EXPECT_TRUE(r.body.empty());
            EXPECT_EQ(r.appendOffset, offset);
            // The end is clamped to the last byte, as the final range reaches beyond it.
            const std::int64_t expected = std::min(range.to, size - 1) - range.from + 1;
            EXPECT_EQ(r.bytesReceived, expected);
            EXPECT_EQ(lastGot, expected);
            offset += expected;
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(target)), offset);
        }
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print the whole content.
        EXPECT_TRUE(readAll(target) == "head" + content);
        EXPECT_TRUE(workSettles(queue));
    }
    // Nothing beside the targets: no temporary files.
    EXPECT_EQ(out.names(), (std::vector<std::string>{"fileurl.bin", "memory.bin", "streamed.bin"}));
}

TEST(HttpAppend, WholeBodyIntoAnEmptyFile) {
    TempDir out;
    const std::string content = testBytes(300'000, 4);
    TestServer server;
    server.addBytes("a.bin", content);
    MainQueue queue;
    HttpClient client(queue);
    const fs::path target = out / "a.bin";
    // The file is created empty, since appending needs one that exists. The body then starts at
    // offset zero, and without a range the status is 200 instead of 206.
    writeAll(target, "");
    auto r = fetch(client, queue, appendTo(server.url("/mem/a.bin"), target));
    ASSERT_TRUE(r.ok()) << r.errorMessage;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.appendOffset, 0);
    EXPECT_TRUE(readAll(target) == content);
}

// Every failing transfer reports its kind and leaves exactly the bytes the file had before, also when
// part of the body had been written.
TEST(HttpAppend, FailuresLeaveTheExistingBytes) {
    const std::string body = testBytes(100'000, 12);
    // Differs from the body in seed and length, so bytes left over from a transfer can't pass for
    // the old content.
    const std::string before = testBytes(5000, 13);
    struct Case {
        const char* name;
        RawServer::Script script; // empty: the cpp-httplib server
        const char* path;
        std::optional<ByteRange> range;
        HttpError kind;
    };
    // Several of these fail only after a good start. A 200 to a ranged request would append the
    // whole body in place of a part. The short 206 agrees with its own Content-Length of 60, so
    // only a comparison with the 100 bytes of its range reveals the gap.
    const Case cases[] = {
        {"ignored range", RawServer::ignoreRange(body), "/x", ByteRange{0, 99}, HttpError::Protocol},
        {"short body",
         RawServer::shortBody(body.substr(0, 60'000), body.size()),
         "/x",
         {},
         HttpError::Protocol},
        {"dropped connection", RawServer::dropMidBody(body, 70'000), "/x", {}, HttpError::Connect},
        {"206 with fewer bytes than its range",
         RawServer::raw("HTTP/1.1 206 Partial Content\r\nContent-Length: 60\r\nContent-Range: bytes "
                        "0-99/100000\r\nConnection: close\r\n\r\n" +
                        body.substr(0, 60)),
         "/x", ByteRange{0, 99}, HttpError::Protocol},
        {"500", {}, "/status/500", {}, HttpError::HttpStatus},
        {"404 for a part", {}, "/status/404", ByteRange{0, 9}, HttpError::HttpStatus},
    };
    // Shared by the cases without a script, while each scripted case gets its own RawServer.
    TestServer good;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        std::optional<RawServer> raw;
        if (c.script) raw.emplace(c.script);
        MainQueue queue;
        HttpClient client(queue);
        const fs::path target = out / "temp.bin";
        writeAll(target, before);
        auto r = fetch(client, queue, appendTo(raw ? raw->url(c.path) : good.url(c.path), target, c.range));
        EXPECT_FALSE(r.ok());
        // Compares names, so a failure prints words instead of enum numbers. The std::string makes
        // it a comparison of text.
        EXPECT_EQ(httpErrorName(r.error), std::string(httpErrorName(c.kind))) << r.errorMessage;
        EXPECT_FALSE(r.errorMessage.empty());
        EXPECT_TRUE(r.filePath.empty());
        // The file must be back at its 5000 bytes, even after a connection dropped 70,000 bytes
        // into the body.
        EXPECT_TRUE(readAll(target) == before) << fs::file_size(target) << " bytes";
        EXPECT_EQ(out.names(), std::vector<std::string>{"temp.bin"});
    }
}

TEST(HttpAppend, AbortMidBodyLeavesTheExistingBytes) {
    const std::string body = testBytes(200'000, 9);
    TempDir out;
    RawServer raw(RawServer::slowBody(body, 1000, 20));
    MainQueue queue;
    HttpClient client(queue);
    const fs::path target = out / "temp.bin";
    writeAll(target, "kept");
    std::int64_t got = 0;
    auto pending =
        client.start(appendTo(raw.url("/slow"), target), {}, [&](std::int64_t g, std::int64_t) { got = g; });
    // Waits for the first reported bytes, so that the abort comes in the middle of the body and
    // not before the transfer has begun.
    ASSERT_TRUE(pumpUntil(queue, [&] { return got > 0; }));
    client.abort(pending->id());
    // An aborted transfer still completes, with Aborted as its error, and done() turns true only
    // while the queue is pumped.
    ASSERT_TRUE(pumpUntil(queue, [&] { return pending->done(); }));
    EXPECT_EQ(pending->response().error, HttpError::Aborted);
    EXPECT_EQ(readAll(target), "kept");
    EXPECT_TRUE(workSettles(queue));
}

// The file must exist; a missing one is a file error and is not created.
TEST(HttpAppend, MissingFileIsAFileError) {
    TempDir out;
    TestServer server;
    // The address itself works, so the missing target is the one thing that can fail.
    server.addBytes("a", "abc");
    MainQueue queue;
    HttpClient client(queue);
    auto r = fetch(client, queue, appendTo(server.url("/mem/a"), out / "gone.bin"));
    EXPECT_EQ(r.error, HttpError::File);
    EXPECT_TRUE(out.names().empty());
}

// A request names a new file or an existing one, not both.
TEST(HttpAppend, BothTargetsAreRefused) {
    TempDir out;
    TestServer server;
    server.addBytes("a", "abc");
    MainQueue queue;
    HttpClient client(queue);
    writeAll(out / "existing.bin", "x");
    HttpRequest req = appendTo(server.url("/mem/a"), out / "existing.bin");
    // With both paths set, the request is refused: the existing file keeps its content and the new
    // one is not created. The test leaves open which error kind is reported.
    req.downloadPath = (out / "new.bin").string();
    auto r = fetch(client, queue, req);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(readAll(out / "existing.bin"), "x");
    EXPECT_EQ(out.names(), std::vector<std::string>{"existing.bin"});
}
