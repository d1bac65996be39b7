/*
 * Accepts connections on a loopback socket and gives each one its own thread, which reads the
 * request head, records it and then hands the connection to the script. RawConnection owns the
 * accepted socket and closes it when the script returns, unless the script has already reset it.
 * One stop flag, set by the server's destructor, cuts short the waits in the accept loop, the head
 * reader and the connection.
 */
#include "tests/support/RawServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

// Reads the request head (up to the blank line), giving up after a while or when the server stops.
std::string readHead(int fd, const std::atomic<bool>& stopping) {
    std::string head;
    char buf[4096];
    // Every turn counts as 20 ms even when data arrives at once, so at most 250 turns are made.
    for (int waited = 0; waited < 5000 && !stopping; waited += 20) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        // Body bytes that arrive in the same read stay in the result after the blank line. The
        // search below covers the whole text, so a blank line split between two reads is still
        // found.
        head.append(buf, static_cast<std::size_t>(n));
        if (head.find("\r\n\r\n") != std::string::npos) break;
    }
    return head;
}

} // namespace

RawConnection::RawConnection(int fd, std::string request, const std::atomic<bool>& stopping)
    : fd_(fd), request_(std::move(request)), stopping_(stopping) {}

RawConnection::~RawConnection() {
    // After reset() the descriptor is -1 and already closed, so there is nothing left to do.
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_WR);
    // Let the peer read everything before the close, so a clean close is not turned into a reset by
    // unread request bytes.
    char buf[1024];
    // Waits for at most 50 polls of 20 ms, about a second for a silent peer; a peer that closes
    // ends the loop at once.
    for (int i = 0; i < 50 && !stopping_; ++i) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        if (::recv(fd_, buf, sizeof buf, 0) <= 0) break;
    }
    ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
        // a closed peer into an error instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void RawConnection::pause(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void RawConnection::reset() {
    // Lingering with a zero timeout makes close() drop unsent data and send a reset.
    linger l{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd_);
    // Keeps the destructor from closing the same descriptor number again, which might by then
    // belong to another connection.
    fd_ = -1;
}

RawServer::RawServer(Script script) : script_(std::move(script)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0; // the system picks a free port
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("raw server: cannot listen on 127.0.0.1");
    }
    // The port is read back before the accept thread starts, so url() is valid as soon as the
    // constructor returns.
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

RawServer::~RawServer() {
    // The accept thread is joined first because it alone adds to workers_; after that the list can
    // no longer grow while it is walked. A script that ignores stopping() holds up the joins until
    // it returns.
    stopping_ = true;
    acceptThread_.join();
    for (auto& w : workers_)
        w.join();
    ::close(listenFd_);
}

std::string RawServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RawServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short timeout lets the loop notice the stop flag without a connection arriving.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        // Connections are served in parallel by the same script_, so state shared by a script's
        // calls needs its own protection.
        workers_.emplace_back([this, fd] {
            std::string head = readHead(fd, stopping_);
            {
                // The head is stored before the script replies, so a client that has its answer
                // finds its request in requests(). The lock ends before the script, which may be
                // slow.
                std::lock_guard lock(mutex_);
                requests_.push_back(head);
            }
            RawConnection c(fd, head, stopping_);
            script_(c);
        });
    }
}

// Each extra header has to end in CRLF, since the blank line is added right behind them.
std::string RawServer::response(int status, const std::string& body, const std::string& extraHeaders) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

RawServer::Script RawServer::ignoreRange(std::string body) {
    return [body](RawConnection& c) { c.send(response(200, body)); };
}

RawServer::Script RawServer::shortBody(std::string body, std::size_t claimedLength) {
    // With body "abc" and a claimed length of 10, the client sees the end of the stream 7 bytes
    // early.
    return [body, claimedLength](RawConnection& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(claimedLength) +
               "\r\nConnection: close\r\n\r\n" + body);
    };
}

RawServer::Script RawServer::dropMidBody(std::string body, std::size_t sendBytes) {
    return [body, sendBytes](RawConnection& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body.substr(0, sendBytes));
        c.pause(100); // the client reads the part before the reset
        c.reset();
    };
}

RawServer::Script RawServer::slowBody(std::string body, std::size_t chunk, int delayMs) {
    return [body, chunk, delayMs](RawConnection& c) {
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n"))
            return;
        // Ten bytes in chunks of 4 go out as 4, 4 and 2, with a pause after each. The chunk must
        // be above zero or the index never advances.
        for (std::size_t i = 0; i < body.size() && !c.stopping(); i += chunk) {
            if (!c.send(body.substr(i, chunk))) return;
            c.pause(delayMs);
        }
    };
}

RawServer::Script RawServer::raw(std::string bytes) {
    return [bytes](RawConnection& c) { c.send(bytes); };
}

} // namespace testsupport
