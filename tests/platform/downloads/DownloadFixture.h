/*
 * Builds an engine world over a temporary folder tree, sets up its download manager and counts the
 * completions and failures it raises, so a test can queue modules, step frames and inspect the
 * files left behind. The world finds its content through the ContentUrl setting, which a test
 * points at a file address, at the store folder served by TestServer, or at RangeServer. Frames
 * advance only when a test steps them, directly or through stepUntil and settle. RangeServer keeps
 * its bodies in a table shared by add and the request callback, so both take the same mutex.
 */
#pragma once
// A world with a fresh data folder and a content store folder served over loopback, for the download
// tests. Also a scripted ranged server whose replies can be made faulty per file.
#include "support/RawServer.h"
#include "support/TestServer.h"

#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dltest {

namespace fs = std::filesystem;

// mkdtemp creates the folder and overwrites the six X characters in place, which is why the
// template sits in a writable string and is itself the result.
inline fs::path freshDir() {
    std::string tmpl = (fs::temp_directory_path() / "vrs-dl-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    return tmpl;
}

// Repeatable test content that depends on position and seed. The product alone repeats every 256
// bytes, so the shifted index is mixed in to tell later blocks apart: with seed 7, bytes 0 and 256
// are both 7, but byte 512 is 7 ^ 1 = 6. A piece written at the wrong offset is then more likely
// to show.
inline std::string bytes(std::size_t n, unsigned seed = 7) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + seed) ^ (i >> 9));
    return s;
}

// Sets only the identity, type and file names. An empty type is accepted and gives a module that
// has none, and lists left out stay empty.
inline ModulePtr makeModule(const std::string& id, const std::string& type,
                            std::vector<std::string> bundles = {}, std::string video = {},
                            std::vector<std::string> branches = {}) {
    auto m = std::make_shared<Module>();
    m->moduleID = id;
    m->modTypeString = type;
    m->moduleAssets.bundleNames = std::move(bundles);
    m->moduleAssets.videoName = std::move(video);
    m->moduleAssets.videoBranches = std::move(branches);
    return m;
}

// Counts what the download manager reports.
struct Reports {
    int complete = 0;
    int failed = 0;
    int oneShot = 0;
};

class DownloadWorld {
public:
    // Must stay ahead of data and store, whose initialisers read it; members are initialised in
    // the order they are declared.
    fs::path root = freshDir();
    fs::path data = root / "data";
    fs::path store = root / "store";
    std::unique_ptr<engine::World> world;
    Reports reports;

    explicit DownloadWorld(const std::string& platform = "Quest") {
        fs::create_directories(data);
        fs::create_directories(store);
        engine::WorldOptions o;
        o.paths = engine::Paths(data, root / "assets");
        o.platform = platform;
        world = std::make_unique<engine::World>(o);
        engine::Settings::of(*world).set("requestTimeoutSeconds", "5");
        // The platform goes to the world's options and to the manager alike. With the default
        // "Quest", the tests expect store paths below the oculusmobile folders.
        DownloadManager::Instance(*world).DownloadManagerSetup(platform);
        auto& s = DownloadManager::of(*world);
        // Both listeners hold this object's address, so it has to stay where it was built for as
        // long as the world lives.
        s.ModuleDownloadComplete.add([this] { ++reports.complete; });
        s.ModuleDownloadFailed.add([this](const ModulePtr&) { ++reports.failed; });
    }
    ~DownloadWorld() {
        // The world is destroyed before its folder is removed, so nothing in it is still working
        // on those files. Errors go to ec because an exception leaving a destructor would end the
        // program.
        world.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    engine::World& w() { return *world; }
    DownloadManager& dm() { return DownloadManager::Instance(*world); }
    DownloadManager::ClassState& state() { return DownloadManager::of(*world); }
    void setContentUrl(const std::string& url) { engine::Settings::of(*world).set("ContentUrl", url); }
    void put(const std::string& rel, const std::string& content) {
        fs::create_directories((store / rel).parent_path());
        ASSERT_TRUE(engine::atomicWrite(store / rel, content));
    }
    // Serves the store folder over loopback and points ContentUrl at it.
    std::unique_ptr<testsupport::TestServer> serveStore() {
        // The caller has to keep the returned server: once it is destroyed, ContentUrl points at
        // an address that no longer answers.
        auto server = std::make_unique<testsupport::TestServer>();
        server->serveFolder(store);
        setContentUrl(server->url("/files/"));
        return server;
    }
    std::optional<std::string> local(const std::string& name) { return engine::readFile(data / name); }
    // Files in the data folder, temporary ones included.
    std::vector<std::string> dataFiles() { return engine::listDir(data); }

    // The condition is tested before each step and once more after the last, so one that already
    // holds costs no frame and one that comes true on the final step still counts.
    bool stepUntil(const std::function<bool()>& pred, int maxSteps = 3000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (pred()) return true;
            world->step();
        }
        return pred();
    }
    // Until no module transfer runs and the queue is empty, then a few frames more.
    bool settle() {
        // Both conditions are needed: the queue can be empty while the last module is still
        // transferring, and modules can be waiting while no transfer runs. The extra frames are
        // stepped even if the wait gave up, and the result reports the wait alone.
        bool ok =
            stepUntil([this] { return !state().moduleTransferRunning && state().downloadQueue.empty(); });
        world->steps(10);
        return ok;
    }
};

// A ranged file server on raw sockets: HEAD gives Content-Length, GET honours "Range: bytes=a-b" with
// a 206, unless the file's fault says otherwise.
enum class Fault { None, Drop, Status500, IgnoreRange, ShortBody, NoLength, Slow, Stall, CloseMidBody };

class RangeServer {
public:
    RangeServer() : server_([this](testsupport::RawConnection& c) { answer(c); }) {}
    void add(const std::string& path, std::string body, Fault fault = Fault::None) {
        // Adding a path again replaces both its body and its fault.
        std::lock_guard lock(mutex_);
        files_[path] = {std::move(body), fault};
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<std::string> requests() const { return server_.requests(); }
    // The Range headers of the GETs for path, in order.
    std::vector<std::string> ranges(const std::string& path) const {
        // The space after the path keeps "/a" from matching a request for "/a.bin". A GET without
        // the header adds an empty string, so the length of the list is the number of GETs.
        std::vector<std::string> out;
        for (auto& r : server_.requests()) {
            if (r.rfind("GET " + path + " ", 0) != 0) continue;
            auto at = r.find("Range: ");
            // Skips the seven characters of "Range: " and stops at the line end, so "Range:
            // bytes=0-99" gives "bytes=0-99".
            out.push_back(at == std::string::npos ? "" : r.substr(at + 7, r.find("\r\n", at) - at - 7));
        }
        return out;
    }

private:
    struct File {
        std::string body;
        Fault fault;
    };
    void answer(testsupport::RawConnection& c) {
        const std::string& req = c.request();
        bool head = req.rfind("HEAD ", 0) == 0;
        // The path lies between the first two spaces: in "GET /a.bin HTTP/1.1" these are at 3 and
        // 10, which gives the six characters from 4.
        auto sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
        std::string path = req.substr(sp1 + 1, sp2 - sp1 - 1);
        File f;
        {
            std::lock_guard lock(mutex_);
            auto it = files_.find(path);
            if (it == files_.end()) {
                c.send(testsupport::RawServer::response(404, "missing"));
                return;
            }
            // The entry is copied so that the lock is not held through a slow or stalled reply,
            // and a later add can't change a reply under way.
            f = it->second;
        }
        const std::string size = std::to_string(f.body.size());
        if (head) {
            // NoLength is the one fault that alters the HEAD reply; for the others the client
            // learns the true size and meets the fault in the GET.
            if (f.fault == Fault::NoLength)
                c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            else
                c.send("HTTP/1.1 200 OK\r\nContent-Length: " + size + "\r\nConnection: close\r\n\r\n");
            return;
        }
        // Without a Range header the reply covers the whole body, still as a 206.
        long long from = 0, to = static_cast<long long>(f.body.size()) - 1;
        if (auto at = req.find("Range: bytes="); at != std::string::npos) {
            // Both ends must be given in the header. The last byte is inclusive and capped at the
            // body: "bytes=100-199" on 150 bytes gives 100 to 149, a part of 50 bytes.
            from = std::stoll(req.substr(at + 13));
            to = std::min(to, std::stoll(req.substr(req.find('-', at + 13) + 1)));
        }
        std::string part =
            f.body.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1));
        // The length announced is that of the full part even where a fault sends less, so the
        // client can tell that bytes are missing.
        std::string headers = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) +
                              "-" + std::to_string(to) + "/" + size +
                              "\r\nContent-Length: " + std::to_string(part.size()) +
                              "\r\nConnection: close\r\n\r\n";
        switch (f.fault) {
        case Fault::Drop:
            c.send(headers + part.substr(0, part.size() / 2));
            // Gives the first half time to go out before the connection is reset.
            c.pause(50);
            c.reset();
            return;
        case Fault::Status500:
            c.send(testsupport::RawServer::response(500, "server error"));
            return;
        case Fault::IgnoreRange:
            c.send(testsupport::RawServer::response(200, f.body));
            return;
        case Fault::ShortBody:
            c.send(headers + part.substr(0, part.size() - 1));
            return;
        case Fault::Slow:
            c.send(headers);
            // At 256 bytes a time, 40000 bytes take 157 sends, which leaves a test many frames to
            // act in mid-transfer. The stopping check keeps the server's shutdown from waiting for
            // the rest.
            for (std::size_t i = 0; i < part.size() && !c.stopping(); i += 256) {
                if (!c.send(part.substr(i, 256))) return;
                c.pause(20);
            }
            return;
        case Fault::Stall:
            // Half the part, then the connection stays open and silent until the server stops.
            c.send(headers + part.substr(0, part.size() / 2));
            while (!c.stopping())
                c.pause(50);
            return;
        case Fault::CloseMidBody:
            // Half the part, then an orderly close: the client sees the end of the stream.
            c.send(headers + part.substr(0, part.size() / 2));
            return;
        case Fault::None:
        case Fault::NoLength:
            c.send(headers + part);
            return;
        }
    }

    std::mutex mutex_;
    std::map<std::string, File> files_;
    // Declared last so that it is built after the mutex and the table and destroyed before them,
    // since its callback uses both.
    testsupport::RawServer server_;
};

} // namespace dltest
