#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Redact.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

std::string captureStdout(Log& log, const std::function<void()>& body) {
    log.setStdout(true);
    ::testing::internal::CaptureStdout();
    body();
    return ::testing::internal::GetCapturedStdout();
}

TEST(LogKindName, NamesEveryKind) {
    EXPECT_STREQ(logKindName(LogKind::Log), "Log");
    EXPECT_STREQ(logKindName(LogKind::Warning), "Warning");
    EXPECT_STREQ(logKindName(LogKind::Error), "Error");
    EXPECT_STREQ(logKindName(LogKind::Exception), "Exception");
    EXPECT_STREQ(logKindName(LogKind::Assert), "Assert");
}

struct LineCase {
    double time;
    LogKind kind;
    std::string message;
    std::string line;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.message);
}

class LogStdoutTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogStdoutTest, OneLineWithTimeAndMessage) {
    const auto& c = GetParam();
    double now = c.time;
    Log log([&] { return now; });
    std::string out = captureStdout(log, [&] { log.write(c.kind, c.message, "stack text"); });
    EXPECT_EQ(out, c.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, LogStdoutTest,
                         ::testing::Values(LineCase{12.34, LogKind::Log, "FadingIn", "12.34 FadingIn"},
                                           LineCase{0, LogKind::Log, "start", "0.00 start"},
                                           LineCase{3.14159, LogKind::Log, "pi", "3.14 pi"},
                                           LineCase{125.999, LogKind::Log, "round", "126.00 round"},
                                           // No kind marker on standard output, whatever the kind.
                                           LineCase{1.5, LogKind::Warning, "careful", "1.50 careful"},
                                           LineCase{1.5, LogKind::Error, "broken", "1.50 broken"},
                                           LineCase{2, LogKind::Log, "a\nb\r\nc", "2.00 a b c"},
                                           LineCase{2, LogKind::Log, "trailing\n", "2.00 trailing"},
                                           LineCase{2, LogKind::Log, "", "2.00 "}));

TEST(Log, NoTimeSourceMeansZeroAndStdoutIsOffByDefault) {
    Log log;
    ::testing::internal::CaptureStdout();
    log.info("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    std::string out = captureStdout(log, [&] {
        log.info("one");
        log.infof("{} of {}", 2, 3);
        log.setStdout(false);
        log.info("hidden");
    });
    EXPECT_EQ(out, "0.00 one\n0.00 2 of 3\n");
}

TEST(Log, TimeSourceCanBeReplacedAndMayThrow) {
    Log log;
    LogCapture cap(log);
    log.setTimeSource([] { return 7.25; });
    log.info("a");
    log.setTimeSource([]() -> double { throw std::runtime_error("no clock"); });
    EXPECT_NO_THROW(log.info("b"));
    ASSERT_EQ(cap.entries().size(), 2u);
    EXPECT_DOUBLE_EQ(cap.entries()[0].time, 7.25);
    EXPECT_DOUBLE_EQ(cap.entries()[1].time, 0.0);
}

TEST(Log, SinksRunInOrderAndRemovedOnesStop) {
    Log log;
    std::vector<int> calls;
    auto a = log.addSink([&](const LogEntry&) { calls.push_back(1); });
    log.addSink([&](const LogEntry&) { calls.push_back(2); });
    log.addSink([&](const LogEntry&) { calls.push_back(3); });
    log.info("x");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    calls.clear();
    log.removeSink(a);
    log.info("y");
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST(Log, SinkMayRemoveItselfOrALaterSinkDuringAWrite) {
    Log log;
    std::vector<int> calls;
    Log::SinkId self = 0, later = 0;
    self = log.addSink([&](const LogEntry&) {
        calls.push_back(1);
        log.removeSink(self);
        log.removeSink(later);
    });
    later = log.addSink([&](const LogEntry&) { calls.push_back(2); });
    log.addSink([&](const LogEntry&) { calls.push_back(3); });
    log.info("x");
    log.info("y");
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
}

TEST(Log, ThrowingSinkDoesNotStopTheOthers) {
    Log log;
    log.addSink([](const LogEntry&) { throw std::runtime_error("bad sink"); });
    LogCapture cap(log);
    std::string out = captureStdout(log, [&] { EXPECT_NO_THROW(log.error("still here")); });
    EXPECT_TRUE(cap.contains("still here"));
    EXPECT_EQ(out, "0.00 still here\n");
}

TEST(Log, SinkThatLogsDoesNotDeadlock) {
    Log log;
    LogCapture cap(log);
    log.addSink([&](const LogEntry& e) {
        if (e.message == "outer") log.warning("from sink");
    });
    std::string out = captureStdout(log, [&] { log.info("outer"); });
    EXPECT_EQ(cap.messages(), (std::vector<std::string>{"outer", "from sink"}));
    EXPECT_NE(out.find("0.00 from sink\n"), std::string::npos) << out;
    EXPECT_NE(out.find("0.00 outer\n"), std::string::npos) << out;
}

TEST(Log, SinkThatAlwaysLogsStopsAfterAFewLevels) {
    Log log;
    LogCapture cap(log);
    log.addSink([&](const LogEntry&) { log.info("again"); });
    int events = 0;
    log.logMessageReceived.add([&](const std::string&, const std::string&, LogKind) {
        ++events;
        log.info("event again");
    });
    log.info("first");
    EXPECT_TRUE(cap.contains("first"));
    EXPECT_GE(cap.count("again"), 1u);
    EXPECT_LT(cap.entries().size(), 100u);
    EXPECT_EQ(static_cast<std::size_t>(events), cap.entries().size());
    // Nesting is undone afterwards: a later top-level write still goes through.
    cap.clear();
    log.info("later");
    EXPECT_TRUE(cap.contains("later"));
}

TEST(Log, EventReceivesMessageStackAndKindAfterTheSinks) {
    Log log([] { return 4.0; });
    LogCapture cap(log);
    std::vector<std::tuple<std::string, std::string, LogKind>> got;
    std::size_t sinkEntriesAtEvent = 0;
    log.logMessageReceived.add([&](const std::string& m, const std::string& s, LogKind k) {
        got.emplace_back(m, s, k);
        sinkEntriesAtEvent = cap.entries().size();
    });
    log.write(LogKind::Exception, "boom\nsecond line", "at Foo()\nat Bar()");
    log.error("plain");

    ASSERT_EQ(got.size(), 2u);
    // The event and sinks get the text as written; only output lines are flattened.
    EXPECT_EQ(got[0], std::make_tuple(std::string("boom\nsecond line"), std::string("at Foo()\nat Bar()"),
                                      LogKind::Exception));
    EXPECT_EQ(got[1], std::make_tuple(std::string("plain"), std::string(), LogKind::Error));
    EXPECT_EQ(sinkEntriesAtEvent, 2u);
    ASSERT_EQ(cap.entries().size(), 2u);
    EXPECT_EQ(cap.entries()[0].stack, "at Foo()\nat Bar()");
    EXPECT_DOUBLE_EQ(cap.entries()[0].time, 4.0);
}

TEST(LogCapture, ContainsCountsAndClears) {
    Log log;
    LogCapture cap(log);
    log.info("Downloading module 1");
    log.warning("Downloading module 2 slowly");
    log.error("Download failed");
    log.info("done");

    EXPECT_TRUE(cap.contains("module 2"));
    EXPECT_FALSE(cap.contains("module 3"));
    EXPECT_EQ(cap.count("Download"), 3u);
    EXPECT_EQ(cap.count("Downloading"), 2u);
    EXPECT_EQ(cap.count(LogKind::Log), 2u);
    EXPECT_EQ(cap.count(LogKind::Warning), 1u);
    EXPECT_EQ(cap.count(LogKind::Exception), 0u);
    EXPECT_EQ(cap.messages(), (std::vector<std::string>{"Downloading module 1", "Downloading module 2 slowly",
                                                        "Download failed", "done"}));
    cap.clear();
    EXPECT_TRUE(cap.entries().empty());
    EXPECT_FALSE(cap.contains("done"));
}

TEST(LogCapture, SeesOnlyWhatIsWrittenWhileItLives) {
    Log log;
    LogCapture outer(log);
    log.info("before");
    {
        LogCapture inner(log);
        log.info("during");
        EXPECT_EQ(inner.messages(), std::vector<std::string>{"during"});
    }
    log.info("after"); // the inner capture is gone; writing must not reach it
    EXPECT_EQ(outer.messages(), (std::vector<std::string>{"before", "during", "after"}));
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vrs-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(LogFileTest, FileLinesCarryTheKindAndAppend) {
    fs::path file = dir_ / "vrsafety.log";
    {
        Log log([] { return 1.0; });
        ASSERT_TRUE(log.openFile(file));
        std::string out = captureStdout(log, [&] {
            log.info("hello");
            log.warning("two\nlines");
            log.error("bad");
        });
        EXPECT_EQ(out, "1.00 hello\n1.00 two lines\n1.00 bad\n");
        // Lines are on disk as soon as they are written.
        EXPECT_EQ(readFile(file), "1.00 hello\n1.00 [Warning] two lines\n1.00 [Error] bad\n");
        log.closeFile();
        log.info("not in file");
    }
    Log again;
    ASSERT_TRUE(again.openFile(file));
    again.info("next run");
    again.closeFile();
    EXPECT_EQ(readFile(file), "1.00 hello\n1.00 [Warning] two lines\n1.00 [Error] bad\n0.00 next run\n");
}

TEST_F(LogFileTest, OpenFailsInAMissingFolderAndKeepsTheOldFile) {
    fs::path file = dir_ / "a.log";
    Log log;
    ASSERT_TRUE(log.openFile(file));
    EXPECT_FALSE(log.openFile(dir_ / "missing" / "b.log"));
    log.info("still logged");
    log.closeFile();
    EXPECT_EQ(readFile(file), "0.00 still logged\n");
    EXPECT_FALSE(fileExists(dir_ / "missing" / "b.log"));
}

} // namespace

namespace {

TEST(LogMasking, UserInformationInAddressesNeverReachesASink) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Content store: http://user:pass@store.example/lib/",
         "Content store: http://***@store.example/lib/"},
        {"https://tok@h:8080?x=1", "https://***@h:8080?x=1"},
        {"a file://me@host/x and http://u:p@q/r", "a file://***@host/x and http://***@q/r"},
        {"\"http://u:p%40x@h\"", "\"http://***@h\""},
        {"http://host/path@not-user-info", "http://host/path@not-user-info"},
        {"mail me: someone@example.org", "mail me: someone@example.org"},
        {"no address at all", "no address at all"},
        {"ends with ://", "ends with ://"},
        {"http://a@b@c/", "http://***@c/"},
    };
    for (auto& [in, out] : table)
        EXPECT_EQ(maskUrlUserInfo(in), out) << in;
    Log log;
    LogCapture capture(log);
    log.error("Downloading from http://user:secret@127.0.0.1:1/x");
    log.write(LogKind::Exception, "failed", "at http://user:secret@h/");
    ASSERT_EQ(capture.entries().size(), 2u);
    EXPECT_EQ(capture.entries()[0].message, "Downloading from http://***@127.0.0.1:1/x");
    EXPECT_EQ(capture.entries()[1].stack, "at http://***@h/");
}

} // namespace
