// A run of the built program with a password in every address setting: the whole output never holds
// it, while the addresses themselves are still logged (masked).
#include "AppTestUtil.h"
#include "support/TestServer.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vrs::test;

TEST(LogSecrets, NoAddressSettingLeaksItsPasswordIntoTheLog) {
    FreshDir dir;
    makeStore(dir / "store", dir / "scratch", "oculusmobile/");
    testsupport::TestServer server;
    server.serveFolder(dir / "store");
    const std::string base = "http://user:s3cr3t-pw@127.0.0.1:" + std::to_string(server.port());
    nlohmann::ordered_json settings = {
        {"ContentUrl", base + "/files/"},
        {"clientURL", base + "/files/Clients/"},
        {"AppDataTemplateUrl", base + "/files/AppDataTemplate.json"},
        {"courseSiteUrl", base + "/site"},
        {"courseLookupUrl", base + "/lookup"},
    };
    writeText(dir / "settings.json", settings.dump());
    auto r = runVrsafety({"--headless", "--platform", "Quest", "--settings", (dir / "settings.json").string(),
                          "--module", "road", "--data-dir", (dir / "data").string(), "--max-seconds", "8"},
                         dir);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("s3cr3t"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
    // The addresses are there, without the user information.
    EXPECT_NE(r.out.find("Content store: http://***@127.0.0.1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Downloading from http://***@127.0.0.1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Playing module road"), std::string::npos) << r.out;
}

} // namespace
