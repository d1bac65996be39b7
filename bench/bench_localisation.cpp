// The language files at size: parsing a dictionary of 10,000 entries, and the scene pass over a scene
// of 2,000 components (700 labels with their markers and 600 narrations publishing a key property).
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/ui/Text.h"
#include "media/localisation/LanguageFiles.h"
#include "media/localisation/LocalizationManager.h"
#include "media/localisation/LocalizedObject.h"
#include "scenario/driver/NarrativePhase.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Times dictionary parsing on generated text and, separately, a whole localisation pass driven
// through a headless world. The parsing benchmark builds its text once and needs no world. The
// pass benchmark relies on PassWorld, which fills a scene, writes a matching dictionary under a
// temporary folder and sets the language before the first step. Each iteration then clears the
// manager's end flag, starts the routine and steps the world until the flag is set again.
std::string dictionaryText(int entries) {
    std::string out;
    for (int i = 0; i < entries; ++i)
        out += ":Text: label " + std::to_string(i) + " :: etiqueta " + std::to_string(i) + ";;\r\n";
    return out;
}

void BM_ParseDictionary10k(benchmark::State& state) {
    const std::string text = dictionaryText(10000);
    for (auto _ : state) {
        auto parsed = languagefiles::parseDictionary(text);
        benchmark::DoNotOptimize(parsed.entries.size());
    }
    // The text is the same in each iteration, so the total is its size times the iteration count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDictionary10k)->Unit(benchmark::kMillisecond);

struct PassWorld {
    // The process id keeps two runs at the same time from writing to, or deleting, each other's
    // folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vrs-bench-loc-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    LocalizationManager* manager = nullptr;
    // Points at components that live in the world's scene, so these are valid only until the world
    // is reset.
    std::vector<engine::Text*> labels;

    PassWorld() {
        vrs::registerAllTypes();
        std::filesystem::create_directories(dir / "Localization");
        engine::WorldOptions o;
        o.headless = true;
        o.paths = engine::Paths(dir, dir);
        world = std::make_unique<engine::World>(std::move(o));
        engine::Scene& scene = world->createScene("Bench");
        world->setActiveScene(scene);
        std::string dictionary;
        for (int i = 0; i < 700; ++i) {
            auto& o = scene.createObject("Label" + std::to_string(i));
            auto& t = o.addComponent<engine::Text>();
            t.text = "label " + std::to_string(i);
            labels.push_back(&t);
            o.addComponent<LocalizedObject>();
            // The key has to repeat the label's text exactly: label 3 shows "label 3" and its
            // entry maps that to "etiqueta 3".
            dictionary +=
                ":Text: label " + std::to_string(i) + " :: etiqueta " + std::to_string(i) + ";;\r\n";
        }
        for (int i = 0; i < 600; ++i) {
            auto& n = scene.createObject("Narration" + std::to_string(i)).addComponent<NarrativePhase>();
            n.narrativeFileLocalizationString = "n" + std::to_string(i) + "_English.wav";
            dictionary += ":Script: n" + std::to_string(i) + "_English.wav :: n" + std::to_string(i) +
                          "_Spanish.wav;;\r\n";
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the manager is fetched and the world steps.
        std::ofstream(dir / "Localization" / "Bench_Spanish.txt", std::ios::binary) << dictionary;
        manager = &LocalizationManager::Instance(*world);
        manager->warnLocalizationErrors = false;
        manager->currentLanguage = Language{"Spanish", "", 1};
        world->step();
    }
    ~PassWorld() {
        world.reset();
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_ScenePass2000Components(benchmark::State& state) {
    PassWorld w;
    for (auto _ : state) {
        // Cleared before the routine starts. A value left true by the previous pass would end the
        // loop below without a single step.
        w.manager->sceneLocalizationEnded = false;
        w.manager->startRoutine(w.manager->SetSceneLocalizedObjects(*w.manager->currentLanguage));
        while (!w.manager->sceneLocalizationEnded)
            w.world->step();
    }
    // Guards against timing a pass that ended without doing its work; the first label stands for
    // the rest.
    if (w.labels.front()->text != "etiqueta 0") state.SkipWithError("the pass did not translate the labels");
}
BENCHMARK(BM_ScenePass2000Components)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
