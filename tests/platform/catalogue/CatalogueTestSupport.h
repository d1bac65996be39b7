#pragma once
// A headless world with a fresh data folder and a content store folder, and a loopback HTTP server
// with routes set by each test, for the catalogue and start-up tests.
#include "app/AppTestUtil.h"
#include "app/RegisterTypes.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace vrs::test {

struct ModSpec {
    std::string id;
    std::string type = "CGI";
    int stamp = 1;
    int assetStamp = 1;
    std::string video;
    std::vector<std::string> bundles;
};

// A catalogue document with one primary and one sub-category holding the given modules.
inline std::string catalogueJson(const std::string& client, int stamp, const std::vector<ModSpec>& mods = {},
                                 int disclaimerStamp = 1, bool accepted = false, const std::string& body = "",
                                 const std::string& language = "default") {
    nlohmann::ordered_json modules = nlohmann::ordered_json::array();
    for (auto& m : mods)
        modules.push_back(
            {{"title", m.id},
             {"moduleID", m.id},
             {"modTypeString", m.type},
             {"lastUpdate", m.stamp},
             {"moduleAssets",
              {{"videoName", m.video}, {"bundleNames", m.bundles}, {"lastUpdate", m.assetStamp}}}});
    nlohmann::ordered_json j = {
        {"dataVersion", 1},
        {"lastUpdate", stamp},
        {"clientID", client},
        {"disclaimer", {{"lastUpdate", disclaimerStamp}, {"bodyText", body}, {"userAccepted", accepted}}},
        {"primaryCategories",
         {{{"title", "Safety"},
           {"categoryID", "safety"},
           {"subCategories", {{{"title", "Basics"}, {"modules", modules}}}}}}},
        {"languages", {{"currentLanguage", language}}}};
    return j.dump(2);
}

// A world whose data folder and store folder are fresh; the store is reached as file://.
struct StoreWorld {
    FreshDir dir;
    std::unique_ptr<engine::World> worldPtr;
    engine::World& world;
    engine::Scene& scene;

    static std::unique_ptr<engine::World> make(const FreshDir& d, const std::string& platform) {
        vrs::registerAllTypes();
        engine::WorldOptions o;
        o.paths = engine::Paths(d / "data", d / "assets");
        o.platform = platform;
        std::filesystem::create_directories(d / "data");
        std::filesystem::create_directories(d / "store");
        return std::make_unique<engine::World>(std::move(o));
    }
    explicit StoreWorld(const std::string& platform = "WebGL")
        : worldPtr(make(dir, platform)), world(*worldPtr), scene(world.createScene("Main")) {
        world.setActiveScene(scene);
        setContentUrl("file://" + (dir / "store").string() + "/");
        engine::Settings::of(world).set("requestTimeoutSeconds", "5");
    }
    void setContentUrl(const std::string& url) { engine::Settings::of(world).set("ContentUrl", url); }
    std::filesystem::path data(const std::string& name) const { return dir / "data" / name; }
    std::filesystem::path store(const std::string& name) const { return dir / "store" / name; }
    DataManager& dm() { return DataManager::Instance(world); }
    // Steps until pred holds or the frames run out; true when it held.
    bool stepUntil(const std::function<bool()>& pred, int frames = 500) {
        for (int i = 0; i < frames && !pred(); ++i)
            world.step();
        return pred();
    }
    // The download manager's set-up and the store's initialisation, run to the end.
    bool initialize() {
        DownloadManager::Instance(world).DownloadManagerSetup();
        dm().startRoutine(dm().InitializeMasterData());
        return stepUntil([&] { return dm().appDataReady; });
    }
};

// cpp-httplib on 127.0.0.1 at a free port; routes are added before start().
class LoopbackServer {
public:
    httplib::Server server;
    LoopbackServer() { port_ = server.bind_to_any_port("127.0.0.1"); }
    void start() {
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int port_ = 0;
    std::thread thread_;
};

// A port nothing listens on: bound, then closed, so connecting is refused at once.
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Deterministic bytes of a given size (several ranged parts for the larger files).
inline std::string someBytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + seed) ^ (i >> 7));
    return s;
}

struct Store {
    std::filesystem::path root;
    std::vector<std::string> files; // relative to root, every file a module needs

    void add(const std::string& rel, const std::string& bytes) {
        writeText(root / rel, bytes);
        files.push_back(rel);
    }
};

// A content store laid out as the downloads fetch it for one platform folder ("oculusmobile/", "" ...).
inline Store makeStore(const std::filesystem::path& root, const std::filesystem::path& scratch,
                       const std::string& folder = "oculusmobile/") {
    Store st{root, {}};
    writeText(scratch / "road" / "Road.scene.json", R"({"objects": [{"name": "RoadRoot"}]})");
    writeText(scratch / "branch" / "Branch.scene.json", R"({"objects": [{"name": "BranchRoot"}]})");
    std::string error;
    std::filesystem::create_directories(root / ("AssetBundles/" + folder));
    EXPECT_TRUE(
        engine::packBundle(scratch / "road", root / ("AssetBundles/" + folder + "road.bundle"), error))
        << error;
    EXPECT_TRUE(
        engine::packBundle(scratch / "branch", root / ("AssetBundles/" + folder + "branch.bundle"), error))
        << error;
    st.files = {"AssetBundles/" + folder + "road.bundle", "AssetBundles/" + folder + "branch.bundle"};
    st.add("Videos/" + folder + "flat.mp4", someBytes(300000, 1));
    st.add("Videos/" + folder + "around.mp4", someBytes(21000000, 2)); // two ranged parts
    st.add("Videos/" + folder + "left.mp4", someBytes(5000, 3));
    st.add("Videos/" + folder + "right.mp4", someBytes(6000, 4));
    writeText(root / "SRT/around.srt", "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    nlohmann::ordered_json modules = nlohmann::ordered_json::array();
    auto module = [&](const char* id, const char* type, std::string video, std::vector<std::string> bundles,
                      std::vector<std::string> branches) {
        modules.push_back({{"title", id},
                           {"moduleID", id},
                           {"modTypeString", type},
                           {"lastUpdate", 1},
                           {"moduleAssets",
                            {{"videoName", video},
                             {"videoBranches", branches},
                             {"bundleNames", bundles},
                             {"lastUpdate", 1}}}});
    };
    module("road", "CGI", "", {"road.bundle"}, {});
    module("flat", "Vid2D", "flat.mp4", {}, {});
    module("around", "vid360", "around.mp4", {}, {});
    module("branching", "MultiVid", "", {"branch.bundle"}, {"left.mp4", "right.mp4"});
    nlohmann::ordered_json tmpl = {
        {"dataVersion", 2},
        {"lastUpdate", 3},
        {"clientID", "loopback"},
        {"primaryCategories",
         {{{"title", "All"}, {"subCategories", {{{"title", "Every type"}, {"modules", modules}}}}}}}};
    writeText(root / "AppDataTemplate.json", tmpl.dump(4));
    return st;
}

} // namespace vrs::test
