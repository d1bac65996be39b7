// What the download manager's set-up takes from the layers around it: the platform id the scene's
// set-up published, and the signed-in user group's holder named in scene data.
#include "DownloadFixture.h"

#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/DataSource.h"
#include "engine/scene/SceneLoader.h"
#include "platform/PlatformId.h"
#include "services/accounts/LoginHolder.h"

#include <nlohmann/json.hpp>

using namespace dltest;

namespace {

TEST(DownloadSetUp, ThePublishedPlatformIdComesBeforeTheGivenOneAndTheWorldsPlatform) {
    struct Case {
        const char* published; // nullptr: no set-up published one
        std::string given;
        std::string world;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Cardboard", "Quest", "Rift", "Cardboard"},
        {"NOPLATFORM", "Quest", "Rift", "NOPLATFORM"},
        {nullptr, "Quest", "Rift", "Quest"},
        {nullptr, "", "Rift", "Rift"},
        {nullptr, "", "", "SteamVR"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DownloadWorld dw(c.world);
        const int setup = 0; // stands for the scene's platform set-up
        const std::string id = c.published ? c.published : "";
        if (c.published) publishPlatformId(dw.w(), &setup, id);
        dw.dm().DownloadManagerSetup(c.given);
        EXPECT_EQ(dw.state().platformString, c.expected);
        if (c.published) {
            // Once the set-up is gone its id no longer counts.
            withdrawPlatformId(dw.w(), &setup);
            dw.dm().DownloadManagerSetup(c.given);
            EXPECT_EQ(dw.state().platformString, c.given.empty() ? c.world : c.given);
        }
    }
}

TEST(DownloadSetUp, SceneDataNamesTheUserGroupHolderAsBefore) {
    vrs::registerAllTypes();
    DownloadWorld dw;
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Login"}, {"components", {{{"type", "LoginHolder"}, {"userGroup", "acme"}}}}},
          {{"name", "Downloads"},
           {"components",
            {{{"type", "DownloadManager"},
              {"loginHolder", {{"ref", "Login"}, {"component", "LoginHolder"}}}}}}}}}};
    dw.put("Main.scene.json", scene.dump());
    std::string error;
    auto source = std::make_shared<engine::FolderSource>(dw.store);
    engine::Scene* loaded = engine::loadSceneFile(dw.w(), source, "Main.scene.json", "Main", error);
    ASSERT_NE(loaded, nullptr) << error;
    auto* holder = dw.w().findFirst<LoginHolder>();
    auto* downloads = loaded->find("Downloads")->getComponent<DownloadManager>();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(downloads->loginHolder.get(), holder);
    EXPECT_EQ(downloads->loginHolder->UserGroup(), "acme");
}

} // namespace
