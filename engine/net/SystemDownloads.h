#pragma once
// The platform download service: background transfers that write a file straight to its destination,
// each known by an id, observed by polling its percentage, and cancellable. Here it is a transfer over
// the world's HTTP client; the file appears under its final name only once it is complete.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class World;

class SystemDownloads {
public:
    enum class State { Running, Done, Failed, Cancelled };

    static SystemDownloads& of(World& world);
    explicit SystemDownloads(World& world) : world_(world) {}

    // destination is a file path, or "file://" followed by one (not percent-encoded). Returns the id (from
    // 1), or -1 when the destination is not a local file.
    std::int64_t start(const std::string& url, const std::string& destination, const std::string& title);
    // 0 to 100 while running (99 at most until the file is in place), 100 when done, -1 for a failed,
    // cancelled or unknown download.
    int progress(std::int64_t id) const;
    State state(std::int64_t id) const;
    std::string error(std::int64_t id) const;
    // Stops the transfer; nothing is left at the destination. Unknown ids change nothing.
    void cancel(std::int64_t id);
    // The stall and connect limits of the transfers started from now on (0: the client's defaults).
    void setLimits(long lowSpeedSeconds, long connectTimeoutMs) {
        lowSpeedSeconds_ = lowSpeedSeconds;
        connectTimeoutMs_ = connectTimeoutMs;
    }

private:
    struct Entry {
        std::string title;
        std::uint64_t requestId = 0;
        std::int64_t got = 0, total = -1;
        State state = State::Running;
        std::string error;
    };
    World& world_;
    long lowSpeedSeconds_ = 0;
    long connectTimeoutMs_ = 0;
    std::int64_t next_ = 1;
    std::map<std::int64_t, Entry> entries_;
};

} // namespace engine
