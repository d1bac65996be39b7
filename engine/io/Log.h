#pragma once
// The engine log: info, warning and error lines with sinks (standard output in the executable's
// format, a file, test captures) and the log-message event. Main thread only; other threads post
// their messages to the frame loop first.
#include "engine/base/CallbackList.h"

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogKind { Log, Warning, Error, Exception, Assert };
const char* logKindName(LogKind kind);

struct LogEntry {
    LogKind kind = LogKind::Log;
    std::string message;
    std::string stack;
    double time = 0; // world seconds when written
};

class Log {
public:
    using TimeSource = std::function<double()>;
    using SinkId = std::uint64_t;

    explicit Log(TimeSource time = {});
    ~Log();

    void write(LogKind kind, std::string_view message, std::string_view stack = {});
    void info(std::string_view message) { write(LogKind::Log, message); }
    void warning(std::string_view message) { write(LogKind::Warning, message); }
    void error(std::string_view message) { write(LogKind::Error, message); }
    template <class... A> void infof(fmt::format_string<A...> f, A&&... a) {
        info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> void warningf(fmt::format_string<A...> f, A&&... a) {
        warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> void errorf(fmt::format_string<A...> f, A&&... a) {
        error(fmt::format(f, std::forward<A>(a)...));
    }

    SinkId addSink(std::function<void(const LogEntry&)> sink);
    void removeSink(SinkId id);

    // Standard output, one line per message: world seconds with two decimals, a space, the message.
    void setStdout(bool on);
    // Appends every line (same format, with the kind for warnings and errors) to a file.
    bool openFile(const std::filesystem::path& path);
    void closeFile();

    void setTimeSource(TimeSource time);
    // "12.34 message" as the executable prints it.
    std::string formatLine(const LogEntry& e) const;

    // The log-message event: message, stack text, kind.
    CallbackList<const std::string&, const std::string&, LogKind> logMessageReceived;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Collects every entry written while it lives; for tests.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view text) const;     // any message containing text
    std::size_t count(std::string_view text) const; // messages containing text
    std::size_t count(LogKind kind) const;
    std::vector<std::string> messages() const;
    void clear() { entries_.clear(); }

private:
    Log& log_;
    Log::SinkId id_;
    std::vector<LogEntry> entries_;
};

} // namespace engine
