/*
 * Checks the component that finds the catalogue modules whose files are missing, queues them all
 * and keeps the buttons and status text in step with the run. Library builds the scene by hand,
 * catalogue makes the data and its one local file, and ready hands that data to the DataManager. A
 * test then steps a few frames so that the component takes notice before a run is started. Whether
 * a button is locked during a run is read from its collider.
 */
#include "DownloadFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "library/controllers/LibraryController.h"
#include "platform/downloads/DownloadAll.h"

using namespace dltest;

namespace {

// A library scene with the download-all button (its label carries the status), a cancel-all button
// and a play button, each with a collider.
struct Library {
    // The world behind this reference owns the scene objects that the pointers below refer to, so
    // a Library must not be used after its DownloadWorld is gone.
    DownloadWorld& dw;
    engine::Button* downloadAll = nullptr;
    engine::Text* status = nullptr;
    engine::Button* cancelAll = nullptr;
    engine::Button* play = nullptr;
    LibraryController* library = nullptr;
    DownloadAll* component = nullptr;

    explicit Library(DownloadWorld& w) : dw(w) {
        auto& scene = dw.w().createScene("Library");
        library = &scene.createObject("Library").addComponent<LibraryController>();
        downloadAll = &button(scene, "DownloadAll");
        status = &scene.createObject("Status", &downloadAll->sceneObject()).addComponent<engine::Text>();
        cancelAll = &button(scene, "CancelAll");
        play = &button(scene, "Play");
        component = &scene.createObject("DownloadAll").addComponent<DownloadAll>();
        // Both references are set before the first frame is stepped, so the component never
        // updates without them.
        component->statusText = status;
        component->cancelAllDownloadsButton = cancelAll;
    }
    static engine::Button& button(engine::Scene& scene, const char* name) {
        auto& o = scene.createObject(name);
        o.addComponent<engine::BoxCollider>();
        return o.addComponent<engine::Button>();
    }
    // Looks the collider up by its base type, which finds the BoxCollider added in button(). The
    // result is not tested for null, so it may be asked only of buttons made there.
    static bool colliderOn(engine::Button* b) { return b->getComponent<engine::Collider>()->enabled(); }
};

// A catalogue: present (files there), missing bundle, missing video, a module without a type.
MasterDataPtr catalogue(DownloadWorld& dw) {
    // Four modules in two subcategories, of which just "scene" and "video" should be downloaded.
    // "present" has its bundle on disk, and "untyped" lacks its video but has no type to download
    // it by.
    auto data = std::make_shared<MasterData>();
    auto primary = std::make_shared<PrimaryCategory>();
    auto sub1 = std::make_shared<SubCategory>(), sub2 = std::make_shared<SubCategory>();
    sub1->modules = {makeModule("present", "CGI", {"present.bundle"}),
                     makeModule("scene", "CGI", {"scene.bundle"})};
    sub2->modules = {makeModule("untyped", "", {}, "none.mp4"),
                     makeModule("video", "Vid360", {}, "video.mp4")};
    primary->subCategories = {sub1, sub2};
    data->primaryCategories = {primary};
    EXPECT_TRUE(engine::atomicWrite(dw.data / "present.bundle", "here"));
    return data;
}

// Puts the DataManager in the state of a finished load without fetching anything: first the
// catalogue, then the flag that says it is there.
void ready(DownloadWorld& dw, MasterDataPtr data) {
    auto& store = DataManager::Instance(dw.w());
    store.localData = std::move(data);
    store.appDataReady = true;
}

TEST(DownloadAll, ListsTheMissingDownloadableModulesInCatalogueOrder) {
    DownloadWorld dw;
    Library lib(dw);
    auto data = catalogue(dw);
    std::vector<std::string> ids;
    for (auto& m : lib.component->GetModsToDownload(*data))
        ids.push_back(m->moduleID);
    // The order matters as well as the content: the first subcategory comes before the second.
    EXPECT_EQ(ids, (std::vector<std::string>{"scene", "video"}));
}

TEST(DownloadAll, WithEveryFileThereTheStatusSaysSoAndTheButtonIsOff) {
    DownloadWorld dw;
    Library lib(dw);
    auto data = catalogue(dw);
    ASSERT_TRUE(engine::atomicWrite(dw.data / "scene.bundle", "x"));
    // The module names video.mp4, yet a local video.webm is enough for it to count as downloaded.
    ASSERT_TRUE(engine::atomicWrite(dw.data / "video.webm", "x"));
    // One frame before the catalogue is ready: the button must stay off and the cancel button
    // hidden until the component knows what is missing.
    dw.w().step();
    EXPECT_FALSE(lib.downloadAll->interactable);
    EXPECT_FALSE(lib.cancelAll->sceneObject().activeSelf());
    ready(dw, data);
    dw.w().steps(2);
    EXPECT_EQ(lib.status->text, "All Lessons Downloaded");
    EXPECT_FALSE(lib.downloadAll->interactable);
    EXPECT_FALSE(lib.component->NeedsModules());
}

TEST(DownloadAll, ARunQueuesEachMissingModuleByTypeAndEndsIdle) {
    DownloadWorld dw;
    // The probe asks for this file, so without it the store would count as unreachable and the run
    // would end at once.
    dw.put("AppDataTemplate.json", "{}");
    // The type decides the store folder: the CGI bundle comes from AssetBundles and the Vid360
    // video from Videos, each below the platform's folder.
    dw.put("AssetBundles/oculusmobile/scene.bundle", "scene bytes");
    dw.put("Videos/oculusmobile/video.mp4", "video bytes");
    dw.setContentUrl("file://" + dw.store.string() + "/");
    Library lib(dw);
    ready(dw, catalogue(dw));
    dw.w().steps(2);
    EXPECT_EQ(lib.status->text, "Download All Lessons");
    EXPECT_TRUE(lib.downloadAll->interactable);
    lib.component->SetPlayButtonInteractivity(lib.play);
    lib.component->DownloadAllModules();
    // The lock applies within the call itself, before a frame is stepped, so a second press can't
    // start another run. The running flag may follow later and is waited for.
    EXPECT_FALSE(Library::colliderOn(lib.downloadAll));
    ASSERT_TRUE(dw.stepUntil([&] { return lib.component->isDownloadingAll; }));
    EXPECT_TRUE(lib.cancelAll->sceneObject().activeSelf());
    EXPECT_FALSE(Library::colliderOn(lib.play));
    // A module selected during the run gets a locked play button too.
    auto& other =
        Library::button(dw.w().activeScene() ? *dw.w().activeScene() : dw.w().createScene("X"), "Other");
    lib.library->OnModuleSelection.invoke(&other);
    EXPECT_FALSE(Library::colliderOn(&other));
    ASSERT_TRUE(dw.stepUntil([&] { return !lib.component->isDownloadingAll; }));
    EXPECT_EQ(dw.local("scene.bundle"), "scene bytes");
    EXPECT_EQ(dw.local("video.mp4"), "video bytes");
    EXPECT_EQ(lib.status->text, "All Lessons Downloaded");
    EXPECT_FALSE(lib.cancelAll->sceneObject().activeSelf());
    EXPECT_TRUE(Library::colliderOn(&other));
    // Play buttons are unlocked when the run ends, but this one stays locked because nothing is
    // left to download.
    EXPECT_FALSE(Library::colliderOn(lib.downloadAll));
    // Two completions for "scene" and "video"; "present" was not fetched again.
    EXPECT_EQ(dw.reports.complete, 2);
}

TEST(DownloadAll, AnUnreachableStoreShowsNoCancelAndTheRunEndsNextFrame) {
    DownloadWorld dw;
    dw.setContentUrl("file://" + dw.store.string() + "/"); // no template: the probe fails
    Library lib(dw);
    ready(dw, catalogue(dw));
    dw.w().steps(2);
    lib.component->SetPlayButtonInteractivity(lib.play);
    // Several runs in a row show that a failed one leaves the component ready for the next and
    // piles up no listeners.
    for (int run = 0; run < 3; ++run) {
        lib.component->DownloadAllModules();
        dw.w().step();
        EXPECT_FALSE(lib.component->isDownloadingAll);
        EXPECT_FALSE(lib.cancelAll->sceneObject().activeSelf());
        EXPECT_TRUE(Library::colliderOn(lib.play));
        // The files are still missing, so the button has to be usable again, unlike after a
        // complete run.
        EXPECT_TRUE(Library::colliderOn(lib.downloadAll));
    }
    // The play action was added once, however many runs ended.
    EXPECT_EQ(lib.play->onClick.listeners.size(), 1u);
}

TEST(DownloadAll, CancelAllEmptiesTheQueueAndStopsTheRunningTransfer) {
    DownloadWorld dw;
    RangeServer server;
    server.add("/AppDataTemplate.json", "{}");
    // Sent slowly so that this transfer is still under way when the test cancels.
    server.add("/AssetBundles/oculusmobile/scene.bundle", bytes(40000), Fault::Slow);
    server.add("/Videos/oculusmobile/video.mp4", bytes(100));
    dw.setContentUrl(server.url("/"));
    Library lib(dw);
    ready(dw, catalogue(dw));
    dw.w().steps(2);
    lib.component->DownloadAllModules();
    // Progress above zero proves that bytes of the first module are arriving, not merely that it
    // was queued.
    ASSERT_TRUE(dw.stepUntil([&] { return dw.state().loadPercent > 0.0f; }));
    auto video = DataManager::Instance(dw.w()).localData->FindModuleByID("video");
    // Makes sure there is a waiting module for the cancel to remove, besides the running one.
    ASSERT_TRUE(video->isQueued);
    lib.component->CancelDownload();
    // The waiting module is released within the call, without a frame. The running transfer needs
    // more frames to stop, hence settle below.
    EXPECT_FALSE(video->isQueued);
    EXPECT_TRUE(dw.state().downloadQueue.empty());
    ASSERT_TRUE(dw.settle());
    EXPECT_EQ(dw.reports.complete, 0);
    // Only the file that was there from the start remains, so the cancelled transfer left neither
    // a partial nor a temporary file.
    EXPECT_EQ(dw.dataFiles(), std::vector<std::string>{"present.bundle"});
    EXPECT_EQ(lib.status->text, "Download All Lessons");
}

} // namespace
