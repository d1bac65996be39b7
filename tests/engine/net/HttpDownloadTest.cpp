// Downloads to disk: ranged parts, file:// parts, and every way a transfer can fail without leaving a
// file at its target.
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

// With no range the whole file is requested. Setting downloadPath is what sends the bytes to disk,
// so a caller that wants them in the response body must clear it again.
HttpRequest download(std::string url, const fs::path& target, std::optional<ByteRange> range = {}) {
    HttpRequest r;
    r.url = std::move(url);
    r.downloadPath = target.string();
    r.range = range;
    return r;
}

std::string fileUrl(const fs::path& p) {
    return "file://" + p.string();
}

} // namespace

// Three parts of an odd-sized file; the last part asks one byte past the end, as callers do.
TEST(HttpDownload, RangedPartsReassembleTheFile) {
    TempDir served, out;
    const std::string content = testBytes(1'000'003);
    writeAll(served / "big.bin", content);
    TestServer server;
    server.serveFolder(served.path());
    server.addBytes("big.bin", content);

    const std::int64_t size = static_cast<std::int64_t>(content.size());
    // Both ends of a ByteRange are inclusive. With 1000003 bytes part is 333334, so the ranges are
    // 0-333333, 333334-666667 and 666668-1000003, while the last real byte is 1000002. The
    // division's remainder falls to the third part, which holds 333335 bytes.
    const std::int64_t part = size / 3;
    const ByteRange parts[] = {{0, part - 1}, {part, 2 * part - 1}, {2 * part, size}};
    // The same bytes are offered from a served folder, from server memory and straight from disk,
    // so one set of expectations covers all three sources.
    const std::pair<std::string, std::string> sources[] = {{"streamed", server.url("/files/big.bin")},
                                                           {"memory", server.url("/mem/big.bin")},
                                                           {"fileurl", fileUrl(served / "big.bin")}};
    for (auto& [label, url] : sources) {
        SCOPED_TRACE(label);
        MainQueue queue;
        HttpClient client(queue);
        std::string joined;
        for (int i = 0; i < 3; ++i) {
            // The label keeps the names apart, because the three sources share one output folder.
            fs::path target = out / (label + ".part" + std::to_string(i));
            // Starting at -1 makes the later check on lastGot fail if the progress callback never
            // ran.
            std::int64_t lastGot = -1, lastTotal = -2;
            auto pending =
                client.start(download(url, target, parts[i]), {}, [&](std::int64_t got, std::int64_t total) {
                    lastGot = got;
                    lastTotal = total;
                });
            ASSERT_TRUE(pumpUntil(queue, [&] { return pending->done(); }));
            const HttpResponse& r = pending->response();
            ASSERT_TRUE(r.ok()) << httpErrorName(r.error) << ": " << r.errorMessage;
            EXPECT_EQ(r.status, 206);
            EXPECT_EQ(r.filePath, target.string());
            EXPECT_TRUE(r.body.empty()); // bytes went to disk, not memory
            // Clips the asked end to the last byte before counting. For the third part that is
            // min(1000003, 1000002) - 666668 + 1 = 333335.
            std::int64_t expected = std::min(parts[i].to, size - 1) - parts[i].from + 1;
            EXPECT_EQ(r.bytesReceived, expected);
            EXPECT_EQ(lastGot, expected);
            joined += readAll(target);
        }
        // Comparing inside EXPECT_TRUE keeps a megabyte of binary out of the failure message; the
        // sizes are printed instead.
        EXPECT_TRUE(joined == content)
            << "reassembled " << joined.size() << " of " << content.size() << " bytes";
        EXPECT_TRUE(workSettles(queue));
    }
    // The client asked for exactly the parts, including the one past the end.
    auto seen = server.seen("/files/big.bin");
    // Must stop the test on a mismatch, since the entries are indexed right after.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].range, "bytes=0-" + std::to_string(part - 1));
    EXPECT_EQ(seen[2].range, "bytes=" + std::to_string(2 * part) + "-" + std::to_string(size));
    // Finished targets end in .part0 to .part2, so they never match ".part-"; a match would be
    // some other file left beside them.
    for (auto& name : out.names())
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

TEST(HttpDownload, WholeFileWithoutRange) {
    TempDir served, out;
    const std::string content = testBytes(300'000, 3);
    writeAll(served / "a.bin", content);
    TestServer server;
    server.serveFolder(served.path());
    MainQueue queue;
    HttpClient client(queue);
    for (auto url : {server.url("/files/a.bin"), fileUrl(served / "a.bin")}) {
        SCOPED_TRACE(url);
        fs::path target = out / "whole.bin";
        auto r = fetch(client, queue, download(url, target));
        ASSERT_TRUE(r.ok()) << r.errorMessage;
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(readAll(target) == content);
        // Both URLs write to the same target. Removing it stops the second pass from succeeding on
        // the first one's file.
        fs::remove(target);
    }
}

// An empty range asks for the whole file, and kind is the error the client must report for the
// case.
struct FailureCase {
    const char* name;
    RawServer::Script script; // empty: the cpp-httplib server's path below
    const char* path;
    std::optional<ByteRange> range;
    HttpError kind;
};

// Each case: a failure with its kind, never a success, and nothing at the target or beside it.
TEST(HttpDownload, FailuresLeaveNoFile) {
    const std::string body = testBytes(1000, 11);
    // Content-Length always matches the bytes given, so these replies are well formed as messages
    // and only their range can give them away. The contentRange argument is a whole header line
    // with its own line ending, or empty to leave the header out.
    auto partial = [&](const std::string& contentRange, const std::string& bytes) {
        return RawServer::raw(
            "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n" +
            contentRange + "Connection: close\r\n\r\n" + bytes);
    };
    // Chunk sizes are hexadecimal: 64 means 100 bytes, so the cut chunked body delivers one full
    // chunk and 30 bytes of the next. In the clipped case 900-1000 is asked of 1000 bytes, so a
    // reply may end at 999 but not at 949. A body that ends early counts as Protocol, a dropped
    // connection as Connect.
    const FailureCase cases[] = {
        {"ignored range (200 with the whole body)", RawServer::ignoreRange(body), "/x", ByteRange{0, 99},
         HttpError::Protocol},
        {"short body", RawServer::shortBody(body.substr(0, 500), 1000), "/x", {}, HttpError::Protocol},
        {"chunked body cut short",
         RawServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n" + body.substr(0, 100) +
                        "\r\n64\r\n" + body.substr(0, 30)),
         "/x",
         {},
         HttpError::Protocol},
        {"dropped connection", RawServer::dropMidBody(body, 400), "/x", {}, HttpError::Connect},
        {"206 starting elsewhere", partial("Content-Range: bytes 10-99/1000\r\n", body.substr(10, 90)), "/x",
         ByteRange{0, 99}, HttpError::Protocol},
        {"206 ending early", partial("Content-Range: bytes 0-49/1000\r\n", body.substr(0, 50)), "/x",
         ByteRange{0, 99}, HttpError::Protocol},
        {"206 longer than asked", partial("Content-Range: bytes 0-999/1000\r\n", body), "/x",
         ByteRange{0, 99}, HttpError::Protocol},
        {"206 clipped before the real end",
         partial("Content-Range: bytes 900-949/1000\r\n", body.substr(900, 50)), "/x", ByteRange{900, 1000},
         HttpError::Protocol},
        {"206 without Content-Range", partial("", body.substr(0, 100)), "/x", ByteRange{0, 99},
         HttpError::Protocol},
        {"206 with fewer bytes than its range",
         partial("Content-Range: bytes 0-99/1000\r\n", body.substr(0, 60)), "/x", ByteRange{0, 99},
         HttpError::Protocol},
        {"500", {}, "/status/500", {}, HttpError::HttpStatus},
        {"404 for a part", {}, "/status/404", ByteRange{0, 9}, HttpError::HttpStatus},
        {"range past the end (416)", {}, "/mem/small", ByteRange{5000, 5999}, HttpError::HttpStatus},
    };
    TestServer good;
    // Holds 1000 bytes, so the 5000-5999 case starts beyond its end.
    good.addBytes("small", body);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case lets the final listing prove that neither the target nor a
        // temporary file was left by this case.
        TempDir out;
        std::optional<RawServer> raw;
        // The raw server starts only for scripted cases; the others take their path from the
        // shared server.
        if (c.script) raw.emplace(c.script);
        std::string url = raw ? raw->url(c.path) : good.url(c.path);
        MainQueue queue;
        HttpClient client(queue);
        fs::path target = out / "target.bin";
        auto r = fetch(client, queue, download(url, target, c.range));
        EXPECT_FALSE(r.ok());
        // Comparing names gives readable failures, and the std::string on one side makes it a
        // comparison of text, not of pointers.
        EXPECT_EQ(httpErrorName(r.error), std::string(httpErrorName(c.kind))) << r.errorMessage;
        EXPECT_FALSE(r.errorMessage.empty());
        EXPECT_TRUE(r.filePath.empty());
        EXPECT_FALSE(fs::exists(target));
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(out.names().empty()) << out.names().front();
    }
}

TEST(HttpDownload, FailedDownloadKeepsThePreviousFile) {
    TempDir out;
    // The nine bytes sent fall short of the 100 given as the length, which makes the transfer fail
    // after some data has arrived.
    RawServer raw(RawServer::shortBody("new bytes", 100));
    MainQueue queue;
    HttpClient client(queue);
    fs::path target = out / "kept.bin";
    // The old file has to exist before the transfer starts. Finding it unchanged afterwards, with
    // nothing beside it, shows that a failed download neither truncates nor replaces its target.
    writeAll(target, "old bytes");
    auto r = fetch(client, queue, download(raw.url("/x"), target));
    EXPECT_EQ(r.error, HttpError::Protocol);
    EXPECT_EQ(readAll(target), "old bytes");
    EXPECT_EQ(out.names(), std::vector<std::string>{"kept.bin"});
}

TEST(HttpDownload, FileUrlRanges) {
    TempDir dir;
    const std::string content = testBytes(100, 5);
    writeAll(dir / "f.bin", content);
    // Offsets are inclusive and the file has 100 bytes. An end of -1 means up to the end of the
    // file, so 80 to -1 yields 20 bytes; 99-200 is clipped to the single byte 99, and 0-0 is one
    // byte, not none.
    struct {
        std::int64_t from, to;
        bool ok;
        std::size_t bytes;
    } cases[] = {
        {0, 39, true, 40},    {40, 79, true, 40}, {80, 100, true, 20}, // one past the end is clipped
        {80, -1, true, 20},   {99, 200, true, 1}, {0, 0, true, 1},
        {120, 130, false, 0}, // starts past the end
    };
    MainQueue queue;
    HttpClient client(queue);
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        for (bool toDisk : {false, true}) {
            fs::path target = dir / "out.bin";
            HttpRequest req = download(fileUrl(dir / "f.bin"), target, ByteRange{c.from, c.to});
            // Without a path the same range comes back in the response body, so both outputs are
            // held to the same slice.
            if (!toDisk) req.downloadPath.clear();
            auto r = fetch(client, queue, req);
            EXPECT_EQ(r.ok(), c.ok) << httpErrorName(r.error) << " " << r.errorMessage;
            if (!c.ok) {
                EXPECT_FALSE(fs::exists(target));
                continue;
            }
            EXPECT_EQ(r.status, 206);
            std::string got = toDisk ? readAll(target) : r.body;
            EXPECT_TRUE(got == content.substr(static_cast<std::size_t>(c.from), c.bytes));
            // Clears the way for the next pass and for the folder listing at the end. After a
            // memory pass there is nothing to remove, which fs::remove accepts without an error.
            fs::remove(target);
        }
    }
    auto missing = fetch(client, queue, download(fileUrl(dir / "missing.bin"), dir / "m.bin"));
    EXPECT_EQ(missing.error, HttpError::File);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"f.bin"});
}

TEST(HttpDownload, UnwritableTargetIsAFileError) {
    TempDir out;
    TestServer server;
    server.addBytes("a", "abc");
    MainQueue queue;
    HttpClient client(queue);
    // The server can deliver this file, so the failure comes from the missing parent folder, which
    // the client must not create either.
    auto r = fetch(client, queue, download(server.url("/mem/a"), out / "no-such-folder" / "a.bin"));
    EXPECT_EQ(r.error, HttpError::File);
    EXPECT_TRUE(out.names().empty());
}

// Abort and time-out end a transfer in the middle; neither leaves a file.
TEST(HttpDownload, AbortAndTimeoutMidBody) {
    const std::string body = testBytes(200'000, 9);
    for (bool useAbort : {true, false}) {
        SCOPED_TRACE(useAbort ? "abort" : "time-out");
        TempDir out;
        RawServer raw(RawServer::slowBody(body, 1000, 20));
        MainQueue queue;
        HttpClient client(queue);
        HttpRequest req = download(raw.url("/slow"), out / "t.bin");
        if (!useAbort) req.timeoutMs = 300;
        // Counts completions, because the test must tell exactly one from two.
        int calls = 0;
        std::int64_t got = 0;
        HttpResponse result;
        HttpRequestId id = client.send(
            req,
            [&](const HttpResponse& r) {
                ++calls;
                result = r;
            },
            [&](std::int64_t g, std::int64_t) { got = g; });
        if (useAbort) {
            // Waits for the first bytes, so that the abort hits a running body and not a request
            // still connecting.
            ASSERT_TRUE(pumpUntil(queue, [&] { return got > 0; }));
            client.abort(id);
        }
        ASSERT_TRUE(pumpUntil(queue, [&] { return calls > 0; }));
        // Gives a wrongly posted second completion the chance to run before the count is checked.
        queue.drain();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result.error, useAbort ? HttpError::Aborted : HttpError::Timeout);
        // Fewer than 200000 bytes proves the transfer was cut off and did not simply finish.
        EXPECT_LT(result.bytesReceived, static_cast<std::int64_t>(body.size()));
        EXPECT_TRUE(out.names().empty());
        EXPECT_TRUE(workSettles(queue));
    }
}
