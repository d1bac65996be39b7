// Which library the downloads tell of a module's end: the world-space one whenever the scene holds
// one, else the screen-space one.
#include "tests/platform/downloads/DownloadFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "library/controllers/LibraryController.h"
#include "library/controllers/SSLibraryController.h"

#include <gtest/gtest.h>

using namespace dltest;

namespace {

// A fresh DownloadWorld per row keeps one row's queue, scene and reports out of the next. Both
// notices, the cancel for b and the completion for a, are sent while the same libraries stand in
// the scene, so each row shows who hears both.
TEST(LibraryNotices, TheWorldSpaceLibraryIsToldFirstElseTheScreenSpaceOne) {
    struct Case {
        const char* name;
        std::string scene; // the libraries in scene order: W world-space, S screen-space
        char told;         // 0: none
    };
    const std::vector<Case> cases = {
        {"world-space only", "W", 'W'},
        {"screen-space only", "S", 'S'},
        {"screen-space first in the scene", "SW", 'W'},
        {"world-space first in the scene", "WS", 'W'},
        {"no library", "", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadWorld dw;
        // The two bundles differ in size and fill byte.
        dw.put("AssetBundles/oculusmobile/a.bundle", bytes(3000, 1));
        dw.put("AssetBundles/oculusmobile/b.bundle", bytes(100, 2));
        dw.setContentUrl("file://" + dw.store.string() + "/");
        auto& scene = dw.w().createScene("Library");
        LibraryController* world = nullptr;
        SSLibraryController* screen = nullptr;
        for (char kind : c.scene) {
            // One row object per library, named after its kind, so a later findObject can tell
            // which library cleared its rows.
            auto& row = scene.createObject(std::string("Row") + kind);
            if (kind == 'W') {
                world = &scene.createObject("World").addComponent<LibraryController>();
                world->downloadQueueRows = {&row};
            } else {
                screen = &scene.createObject("Screen").addComponent<SSLibraryController>();
                screen->downloadQueueRows = {&row};
            }
        }
        dw.w().step(); // the controllers' start sets the download manager up

        auto a = makeModule("a", "CGI", {"a.bundle"});
        auto b = makeModule("b", "CGI", {"b.bundle"});
        dw.dm().QueueAssetBundleModule(a);
        dw.dm().QueueAssetBundleModule(b);
        // Index 1 is b, since a was queued first at index 0. Swapping the two queue calls would
        // cancel a instead.
        dw.dm().CancelDownload(1); // b leaves the queue: a cancel notice
        ASSERT_TRUE(dw.settle());  // a arrives: a completion notice
        // Only a counts as complete; the cancelled b must not add to it.
        EXPECT_EQ(dw.reports.complete, 1);
        // A pointer stays null when the row has no such library. For "SW" both blocks run: the
        // world-space one expects the flag set, its list empty and RowW gone, while the
        // screen-space one expects the flag clear, its list kept and RowS still there.
        if (world) {
            EXPECT_EQ(world->isCancelling, c.told == 'W');
            EXPECT_EQ(world->downloadQueueRows.empty(), c.told == 'W');
            EXPECT_EQ(dw.w().findObject("RowW") == nullptr, c.told == 'W');
        }
        if (screen) {
            EXPECT_EQ(screen->isCancelling, c.told == 'S');
            EXPECT_EQ(screen->downloadQueueRows.empty(), c.told == 'S');
            EXPECT_EQ(dw.w().findObject("RowS") == nullptr, c.told == 'S');
        }
    }
}

// The library is registered at set-up and then destroyed before anything is queued, so the
// completion has no library to go to. The download must still finish and its file arrive whole.
TEST(LibraryNotices, ALibraryGoneSinceTheSetUpIsNotToldAndTheQueueGoesOn) {
    DownloadWorld dw;
    dw.put("AssetBundles/oculusmobile/a.bundle", bytes(3000, 1));
    dw.setContentUrl("file://" + dw.store.string() + "/");
    auto& scene = dw.w().createScene("Library");
    auto& library = scene.createObject("World").addComponent<LibraryController>();
    dw.w().step();
    // Proves the library really was registered, without which the null check further down would
    // show nothing.
    ASSERT_EQ(dw.state().libraryController.get(), &library);
    // After this and the next step the library reference dangles and must not be used again; the
    // handle in the state reads null instead.
    dw.w().destroy(library.sceneObject());
    dw.w().step();
    EXPECT_EQ(dw.state().libraryController.get(), nullptr);
    dw.dm().QueueAssetBundleModule(makeModule("a", "CGI", {"a.bundle"}));
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.reports.complete, 1);
    EXPECT_EQ(dw.local("a.bundle"), bytes(3000, 1));
}

} // namespace
