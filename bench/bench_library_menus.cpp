// The world-space library as the application ships it: opening a sub-category of 500 modules (the
// old list destroyed, 500 buttons made, all but the first page hidden) and one page step in it.
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gl/GlModule.h"
#include "engine/scene/SceneManager.h"
#include "library/controllers/LibraryController.h"
#include "library/disclaimers/DisclaimerToggleScript.h"
#include "platform/catalogue/DataManager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kModules = 500;

// Two primary categories with one sub-category each: the first holds 500 modules, the second a
// single one. The category number is part of the module ID, so m0-0 and m1-0 stay distinct.
MasterDataPtr catalogue() {
    auto data = std::make_shared<MasterData>();
    for (int p = 0; p < 2; ++p) {
        auto primary = std::make_shared<PrimaryCategory>();
        primary->title = "Primary " + std::to_string(p);
        primary->categoryID = "p" + std::to_string(p);
        auto sub = std::make_shared<SubCategory>();
        sub->title = "Sub " + std::to_string(p);
        sub->categoryID = "s" + std::to_string(p);
        sub->color = {1, 1, 1};
        for (int m = 0; m < (p == 0 ? kModules : 1); ++m) {
            auto module = std::make_shared<Module>();
            module->moduleID = "m" + std::to_string(p) + "-" + std::to_string(m);
            module->title = "Module " + module->moduleID;
            module->modTypeString = "CGI";
            sub->modules.push_back(module);
        }
        primary->subCategories.push_back(sub);
        data->primaryCategories.push_back(primary);
    }
    return data;
}

// Starts the shipped Library scene on a made-up catalogue. If the scene fails to load, the
// constructor returns early and library stays null, so callers check it before use.
struct LibraryWorld {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vrs-bench-library-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    LibraryController* library = nullptr;
    SubCategoryPtr big;

    LibraryWorld() {
        vrs::registerAllTypes();
        engine::gl::registerGlAssets(); // the scene's meshes
        std::filesystem::create_directories(dir);
        engine::WorldOptions o;
        o.paths = engine::Paths(dir, std::string(VRS_SOURCE_DIR) + "/assets");
        o.platform = "Quest";
        world = std::make_unique<engine::World>(std::move(o));
        // Keeps the world's log lines out of the benchmark's own report on standard output.
        world->log().setStdout(false);
        auto& store = DataManager::Instance(*world);
        // The catalogue, its ready flag and the disclaimer flag are all set before the scene
        // loads, so its scripts find them in place from their first frame.
        store.localData = catalogue();
        store.appDataReady = true;
        // Shares ownership of the 500-module sub-category, the one both benchmarks open.
        big = store.localData->primaryCategories[0]->subCategories[0];
        DisclaimerToggleScript::disclaimerChecked(*world) = true;
        auto& scenes = engine::SceneManager::of(*world);
        scenes.addFolder(std::string(VRS_SOURCE_DIR) + "/assets/scenes");
        if (!scenes.loadNow("Library", engine::LoadSceneMode::Single)) return;
        world->stepSeconds(3.0); // the start-up and the root menu's opening
        library = world->findFirst<LibraryController>();
    }
    ~LibraryWorld() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Adds each child's own active flag as 0 or 1, so buttons hidden by paging are not counted.
    // Needs a non-null library and layout holder, which both benchmarks check first.
    int shownModules() const {
        int n = 0;
        for (auto& child : library->m_ModCategoryLayoutHolder->children())
            n += child->activeSelf();
        return n;
    }
};

void BM_OpenSubCategoryOf500(benchmark::State& state) {
    LibraryWorld lw;
    if (!lw.library || !lw.library->m_ModCategoryLayoutHolder) {
        state.SkipWithError("the library scene did not start");
        return;
    }
    for (auto _ : state) {
        lw.library->SelectSubCategory(lw.big);
        // Part of the timed work: the old buttons leave the holder in this frame, so without it
        // their removal would go unmeasured and they would still be counted below.
        lw.world->step(); // the frame that removes the old list
    }
    // Read after the last step, when the holder has only the current list.
    state.counters["buttons"] = lw.library->m_ModCategoryLayoutHolder->childCount();
    state.counters["shown"] = lw.shownModules();
}
BENCHMARK(BM_OpenSubCategoryOf500)->Unit(benchmark::kMillisecond);

void BM_PageStepIn500(benchmark::State& state) {
    LibraryWorld lw;
    if (!lw.library || !lw.library->m_ModCategoryLayoutHolder) {
        state.SkipWithError("the library scene did not start");
        return;
    }
    lw.library->SelectSubCategory(lw.big);
    // Lets the newly opened list settle before timing starts, so the loop measures page steps and
    // not the opening.
    lw.world->stepSeconds(2.0);
    // Alternating down and up keeps the list moving between its first two pages. Going down every
    // time would reach the end of the 500 modules, and later passes would no longer do the same
    // work.
    bool down = true;
    for (auto _ : state) {
        if (down)
            lw.library->ModulesMovePageDown(lw.library->m_ModCategoryLayoutHolder);
        else
            lw.library->ModulesMovePageUp(lw.library->m_ModCategoryLayoutHolder);
        down = !down;
    }
    // Taken after the last pass, on whichever of the two pages it ended: an even number of passes
    // finishes back on the first.
    state.counters["shown"] = lw.shownModules();
}
BENCHMARK(BM_PageStepIn500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
