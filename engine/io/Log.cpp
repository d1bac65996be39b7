#include "engine/io/Log.h"

#include "engine/io/Redact.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// A sink that logs, or an event handler that logs, nests writes; past this depth they are dropped so a
// sink that always logs cannot recurse forever.
constexpr int kMaxNesting = 4;
thread_local int tNesting = 0;

struct NestingGuard {
    NestingGuard() { ++tNesting; }
    ~NestingGuard() { --tNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// One message is one line on standard output and in the file, whatever the text holds.
std::string flatten(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

} // namespace

const char* logKindName(LogKind kind) {
    switch (kind) {
    case LogKind::Log:
        return "Log";
    case LogKind::Warning:
        return "Warning";
    case LogKind::Error:
        return "Error";
    case LogKind::Exception:
        return "Exception";
    case LogKind::Assert:
        return "Assert";
    }
    return "Log";
}

struct Log::Impl {
    struct Sink {
        SinkId id = 0;
        std::function<void(const LogEntry&)> fn;
        bool removed = false; // guarded by mutex
    };

    std::mutex mutex;
    TimeSource time;
    std::vector<std::shared_ptr<Sink>> sinks;
    SinkId nextId = 0;
    bool toStdout = false;
    std::FILE* file = nullptr;

    bool sinkRemoved(const Sink& s) {
        std::lock_guard lock(mutex);
        return s.removed;
    }
};

Log::Log(TimeSource time) : impl_(std::make_unique<Impl>()) {
    impl_->time = std::move(time);
}

Log::~Log() {
    closeFile();
}

void Log::write(LogKind kind, std::string_view message, std::string_view stack) {
    if (tNesting > kMaxNesting) return;
    NestingGuard nesting;
    try {
        LogEntry entry;
        entry.kind = kind;
        // Whoever logs an address, its user information (a password) never reaches a sink.
        entry.message =
            message.find("://") == std::string_view::npos ? std::string(message) : maskUrlUserInfo(message);
        entry.stack =
            stack.find("://") == std::string_view::npos ? std::string(stack) : maskUrlUserInfo(stack);

        TimeSource time;
        std::vector<std::shared_ptr<Impl::Sink>> sinks;
        {
            std::lock_guard lock(impl_->mutex);
            time = impl_->time;
            sinks = impl_->sinks;
        }
        if (time) {
            try {
                entry.time = time();
            } catch (...) {
                entry.time = 0;
            }
        }

        // Called without the lock: a sink may log, add or remove sinks.
        for (auto& sink : sinks) {
            if (impl_->sinkRemoved(*sink)) continue;
            try {
                sink->fn(entry);
            } catch (...) {
                // A faulty sink must not keep the others or the caller from going on.
            }
        }

        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->toStdout) {
                std::string line = formatLine(entry);
                line += '\n';
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fflush(stdout);
            }
            if (impl_->file) {
                std::string text = flatten(entry.message);
                std::string line = entry.kind == LogKind::Log ? fmt::format("{:.2f} {}\n", entry.time, text)
                                                              : fmt::format("{:.2f} [{}] {}\n", entry.time,
                                                                            logKindName(entry.kind), text);
                std::fwrite(line.data(), 1, line.size(), impl_->file);
                std::fflush(impl_->file);
            }
        }

        try {
            logMessageReceived.invoke(entry.message, entry.stack, entry.kind);
        } catch (...) {
        }
    } catch (...) {
        // Logging never takes the program down.
    }
}

Log::SinkId Log::addSink(std::function<void(const LogEntry&)> sink) {
    auto s = std::make_shared<Impl::Sink>();
    s->fn = std::move(sink);
    std::lock_guard lock(impl_->mutex);
    s->id = ++impl_->nextId;
    impl_->sinks.push_back(std::move(s));
    return impl_->sinks.back()->id;
}

void Log::removeSink(SinkId id) {
    std::lock_guard lock(impl_->mutex);
    auto& sinks = impl_->sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if ((*it)->id == id) {
            // A write in progress holds its own copy; the flag keeps it from calling this sink.
            (*it)->removed = true;
            sinks.erase(it);
            return;
        }
    }
}

void Log::setStdout(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->toStdout = on;
}

bool Log::openFile(const std::filesystem::path& path) {
    // 'e': the descriptor is not inherited by child processes.
    std::FILE* f = std::fopen(path.c_str(), "abe");
    if (!f) return false;
    std::FILE* old = nullptr;
    {
        std::lock_guard lock(impl_->mutex);
        old = impl_->file;
        impl_->file = f;
    }
    if (old) std::fclose(old);
    return true;
}

void Log::closeFile() {
    std::FILE* f = nullptr;
    {
        std::lock_guard lock(impl_->mutex);
        f = impl_->file;
        impl_->file = nullptr;
    }
    if (f) std::fclose(f);
}

void Log::setTimeSource(TimeSource time) {
    std::lock_guard lock(impl_->mutex);
    impl_->time = std::move(time);
}

std::string Log::formatLine(const LogEntry& e) const {
    return fmt::format("{:.2f} {}", e.time, flatten(e.message));
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.addSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
    log_.removeSink(id_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

std::size_t LogCapture::count(LogKind kind) const {
    std::size_t n = 0;
    for (auto& e : entries_)
        if (e.kind == kind) ++n;
    return n;
}

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_)
        out.push_back(e.message);
    return out;
}

} // namespace engine
