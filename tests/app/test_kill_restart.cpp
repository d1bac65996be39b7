// The built program killed mid-way, then started again on the same data folder: during a ranged
// download the module then completes, during a large catalogue save the catalogue is then valid, and
// no temporary of the killed run remains either way.
#include "AppTestUtil.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"
#include "tests/platform/downloads/DownloadFixture.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace vrs::test;
namespace fs = std::filesystem;

pid_t spawnVrsafety(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<std::string> all = {VRS_BINARY_DIR "/vrsafety"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Kills the run the moment a file starting with `prefix` and holding ".tmp-" appears in dir (after
// `settle` ms, to let it grow); false when none appeared before the run ended or within 60 s.
bool killWhenTemporaryAppears(pid_t pid, const fs::path& dir, const std::string& prefix, int settle) {
    int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(fd, dir.c_str(), IN_CREATE);
    bool seen = false;
    for (int waited = 0; waited < 60000 && !seen; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        alignas(inotify_event) char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        for (char* at = buf; n > 0 && at < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(at);
            std::string name = e->len ? e->name : "";
            if (name.rfind(prefix, 0) == 0 && name.find(".tmp-") != std::string::npos) seen = true;
            at += sizeof(inotify_event) + e->len;
        }
    }
    close(fd);
    if (seen) {
        if (settle > 0) usleep(static_cast<useconds_t>(settle) * 1000);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return seen && WIFSIGNALED(status);
}

std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& name : engine::listDir(dir))
        if (name.find(".tmp-") != std::string::npos || name.find(".part-") != std::string::npos ||
            name == "temp")
            out.push_back(name);
    return out;
}

TEST(KillAndRestart, DuringARangedDownloadTheModuleCompletesOnTheNextRun) {
    FreshDir dir;
    writeText(dir / "scratch" / "big" / "Big.scene.json", R"({"objects": [{"name": "BigRoot"}]})");
    writeText(dir / "scratch" / "big" / "data" / "blob.bin", someBytes(400000, 9));
    std::string error;
    ASSERT_TRUE(engine::packBundle(dir / "scratch" / "big", dir / "big.bundle", error)) << error;
    const std::string bundle = *engine::readFile(dir / "big.bundle");
    const std::string catalogue = catalogueJson("kill", 1, {{"big", "CGI", 1, 1, "", {"big.bundle"}}});
    fs::create_directories(dir / "data");
    const std::vector<std::string> args = {
        "--headless",    "--platform", "Quest", "--module", "big", "--data-dir", (dir / "data").string(),
        "--max-seconds", "120"};
    {
        // A slow store: the run is killed while the parts land in the temporary.
        dltest::RangeServer slow;
        slow.add("/AppDataTemplate.json", catalogue);
        slow.add("/AssetBundles/oculusmobile/big.bundle", bundle, dltest::Fault::Slow);
        auto withUrl = args;
        withUrl.insert(withUrl.end(), {"--content-url", slow.url("/")});
        pid_t pid = spawnVrsafety(withUrl, dir / "first.txt");
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(killWhenTemporaryAppears(pid, dir / "data", "big.bundle", 300))
            << readText(dir / "first.txt");
        EXPECT_FALSE(temporaries(dir / "data").empty());
        EXPECT_FALSE(engine::fileExists(dir / "data" / "big.bundle"));
    }
    dltest::RangeServer fast;
    fast.add("/AppDataTemplate.json", catalogue);
    fast.add("/AssetBundles/oculusmobile/big.bundle", bundle);
    auto withUrl = args;
    withUrl.insert(withUrl.end(), {"--content-url", fast.url("/")});
    auto again = runVrsafety(withUrl, dir);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("leftover temporary file"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Playing module big"), std::string::npos) << again.out;
    EXPECT_EQ(engine::readFile(dir / "data" / "big.bundle"), bundle);
    EXPECT_TRUE(temporaries(dir / "data").empty());
}

TEST(KillAndRestart, DuringALargeCatalogueSaveTheCatalogueIsValidOnTheNextRun) {
    FreshDir dir;
    std::vector<ModSpec> modules;
    for (int i = 0; i < 40000; ++i)
        modules.push_back(
            {"module-" + std::to_string(i), "CGI", 1, 1, "", {"m" + std::to_string(i) + ".bundle"}});
    writeText(dir / "store" / "AppDataTemplate.json", catalogueJson("large", 1, modules));
    fs::create_directories(dir / "data");
    const std::vector<std::string> args = {"--headless",
                                           "--data-dir",
                                           (dir / "data").string(),
                                           "--content-url",
                                           "file://" + (dir / "store").string() + "/",
                                           "--max-seconds",
                                           "1"};
    pid_t pid = spawnVrsafety(args, dir / "first.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(killWhenTemporaryAppears(pid, dir / "data", "AppData.json", 0))
        << readText(dir / "first.txt");
    EXPECT_FALSE(temporaries(dir / "data").empty());

    auto again = runVrsafety(args, dir);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_TRUE(temporaries(dir / "data").empty());
    auto saved = engine::readFile(dir / "data" / "AppData.json");
    ASSERT_TRUE(saved);
    auto read = ReadMasterData(*saved);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->AllModules().size(), 40000u);
}

} // namespace
