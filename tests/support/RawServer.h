#pragma once
// A raw TCP server on 127.0.0.1 at a free port that answers every connection with a scripted
// behaviour, for replies a well-behaved server never gives: ignored ranges, short bodies, dropped
// connections, slow bodies, arbitrary bytes.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RawConnection {
public:
    RawConnection(int fd, std::string request, const std::atomic<bool>& stopping);
    ~RawConnection();
    const std::string& request() const { return request_; } // request line and headers
    bool send(const std::string& bytes);
    void pause(int ms); // returns early when the server stops
    void reset();       // closes with a TCP reset instead of a clean close
    bool stopping() const { return stopping_; }

private:
    int fd_;
    std::string request_;
    const std::atomic<bool>& stopping_;
};

class RawServer {
public:
    using Script = std::function<void(RawConnection&)>;

    explicit RawServer(Script script);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int connections() const { return connections_; }
    std::vector<std::string> requests() const;

    // Scripts for common faults.
    static std::string response(int status, const std::string& body, const std::string& extraHeaders = "");
    static Script ignoreRange(std::string body);                          // 200 with the whole body
    static Script shortBody(std::string body, std::size_t claimedLength); // then a clean close
    static Script dropMidBody(std::string body, std::size_t sendBytes);   // then a reset
    static Script slowBody(std::string body, std::size_t chunk, int delayMs);
    static Script raw(std::string bytes); // sent as is, then a clean close

private:
    void acceptLoop();

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptThread_;
};

} // namespace testsupport
