#pragma once
// Helpers shared by the network tests: pumping the frame-loop queue, fresh folders, test bytes.
#include "engine/core/MainQueue.h"
#include "engine/net/Http.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace engine {
// Readable kinds in assertion messages.
inline void PrintTo(HttpError e, std::ostream* os) {
    *os << httpErrorName(e);
}
} // namespace engine

namespace nettest {

namespace fs = std::filesystem;

// Drains the queue until pred holds, waiting for progress between drains; false after the bound.
inline bool pumpUntil(engine::MainQueue& queue, const std::function<bool()>& pred,
                      std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        queue.drain();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        if (queue.busy())
            queue.waitForProgress(std::chrono::milliseconds(20));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Work counts end just after the completion is posted, so they may trail the drained callback a little.
inline bool workSettles(engine::MainQueue& queue) {
    return pumpUntil(queue, [&] { return queue.inFlight() == 0; });
}

// Sends through the client and pumps until the completion ran on the frame loop.
inline engine::HttpResponse fetch(engine::HttpClient& client, engine::MainQueue& queue,
                                  engine::HttpRequest request) {
    auto pending = client.start(std::move(request));
    if (!pumpUntil(queue, [&] { return pending->done(); })) {
        ADD_FAILURE() << "no completion within the bound";
        return {};
    }
    return pending->response();
}

inline engine::HttpRequest get(std::string url) {
    engine::HttpRequest r;
    r.url = std::move(url);
    return r;
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "vrs-net-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    fs::path path_;
};

inline std::string testBytes(std::size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xff);
    return s;
}

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

} // namespace nettest
