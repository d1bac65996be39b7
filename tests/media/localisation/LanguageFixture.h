/*
 * Builds the inputs of the localisation tests as text or bytes (language lists, dictionaries, a
 * small catalogue, WAV files) and the world that consumes them. LanguageWorld keeps two folders
 * under one fresh directory: "store" is what the loopback server hands out under /files/, "data"
 * is what the world holds locally, so a test decides which side has a file. Time moves only when
 * frames are stepped, and the waiting helpers step until a condition holds or their frames run
 * out. Tests that need the catalogue initialise it before they start the manager.
 */
#pragma once
// A headless world with a fresh data folder and a content store served over loopback HTTP from a
// fresh folder, the catalogue store and the language manager, for the localisation tests.
#include "app/AppTestUtil.h"
#include "app/RegisterTypes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "media/localisation/LocalizationManager.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/DataManager.h"
#include "platform/downloads/DownloadManager.h"
#include "support/TestServer.h"
#include "tests/platform/catalogue/CatalogueTestSupport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vrs::test {

// One language of a list file.
struct LangSpec {
    std::string name;
    std::string icon;
    int version = 1;
};

// The current name is written as given, so a test can pass "" for no choice or "default" for a
// name that matches no language.
inline std::string languageList(const std::string& current, const std::vector<LangSpec>& languages) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& l : languages)
        list.push_back({{"languageName", l.name}, {"iconName", l.icon}, {"version", l.version}});
    return nlohmann::ordered_json{{"currentLanguage", current}, {"lastUpdate", 0}, {"languages", list}}.dump(
        4);
}

// Entries in the dictionary format, each ended by the terminator.
inline std::string dictionary(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Nothing is escaped and pairs are not made unique, so a key given twice appears twice in the
    // text. The pair Exit and Salir becomes "Exit :: Salir;;" followed by CR LF; no pairs give an
    // empty string.
    std::string out;
    for (auto& [k, v] : entries)
        out += k + " :: " + v + ";;\r\n";
    return out;
}

// A catalogue of one primary category "safety" with one sub-category "scenes" of two modules.
inline std::string catalogue() {
    nlohmann::ordered_json modules = nlohmann::ordered_json::array();
    for (const char* id : {"road", "yard"})
        modules.push_back(
            {{"title", std::string(id) + " title"},
             {"moduleID", id},
             {"description", std::string(id) + " description"},
             {"modTypeString", "CGI"},
             {"lastUpdate", 1},
             {"moduleAssets", {{"bundleNames", {std::string(id) + ".bundle"}}, {"lastUpdate", 1}}}});
    nlohmann::ordered_json c = {
        {"dataVersion", 1},
        {"lastUpdate", 1},
        {"clientID", "languages"},
        {"primaryCategories",
         {{{"title", "Site Safety"},
           {"categoryID", "safety"},
           {"description", "All of it"},
           {"subCategories", {{{"title", "Scenes"}, {"categoryID", "scenes"}, {"modules", modules}}}}}}}};
    return c.dump(4);
}

// A mono 16-bit WAV file of a quiet tone.
inline std::string wavBytes(double seconds, int rate = 8000) {
    // The fraction of a frame is cut off. For 0.1 seconds at 8000 there are 800 frames, so 1600
    // data bytes and a file of 1644 bytes.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataSize = frames * 2;
    std::string out;
    // Writes the low byte first, the order RIFF uses for its numbers, whatever the byte order of
    // the machine.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    out += "RIFF";
    // RIFF counts the bytes after its first eight: 36 of the 44 header bytes plus the samples.
    put(36 + dataSize, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(dataSize, 4);
    // A square wave with a period of 40 frames, 200 Hz at the default rate. The cast keeps the
    // two's complement bits of the negative half.
    for (std::uint32_t i = 0; i < frames; ++i)
        put(static_cast<std::uint16_t>((i % 40 < 20) ? 2000 : -2000), 2);
    return out;
}

struct LanguageWorld {
    FreshDir dir;
    testsupport::TestServer server;
    // Must stay declared before world, scene and log: members are initialised in declaration order
    // and those three are made from it.
    std::unique_ptr<engine::World> worldPtr;
    engine::World& world;
    engine::Scene& scene;
    engine::LogCapture log;

    explicit LanguageWorld(const std::string& platform = "WebGL", const std::string& sceneName = "Main")
        : worldPtr(StoreWorld::make(dir, platform)), world(*worldPtr), scene(world.createScene(sceneName)),
          log(world.log()) {
        world.setActiveScene(scene);
        server.serveFolder(dir / "store");
        engine::Settings::of(world).set("ContentUrl", server.url("/files/"));
        engine::Settings::of(world).set("requestTimeoutSeconds", "5");
        store("AppDataTemplate.json", catalogue());
    }

    void store(const std::string& rel, const std::string& text) { writeText(dir / "store" / rel, text); }
    void data(const std::string& rel, const std::string& text) { writeText(dir / "data" / rel, text); }
    std::filesystem::path dataPath(const std::string& rel) const { return dir / "data" / rel; }
    bool hasData(const std::string& rel) const { return engine::fileExists(dataPath(rel)); }
    std::string dataText(const std::string& rel) const { return readText(dataPath(rel)); }
    // Counts only GET requests for the path, so a request with another method does not look like a
    // download.
    int fetches(const std::string& rel) const {
        int n = 0;
        for (auto& r : server.seen("/files/" + rel))
            n += r.method == "GET";
        return n;
    }

    DataManager& dm() { return DataManager::Instance(world); }
    // The catalogue store set up and initialised with the served catalogue.
    bool initializeCatalogue() {
        // The download manager is set up and the online data handed over before the routine
        // starts, since the routine works from both.
        DownloadManager::Instance(world).DownloadManagerSetup();
        dm().setOnlineData(ReadMasterData(catalogue()));
        dm().startRoutine(dm().InitializeMasterData());
        return stepUntil([&] { return dm().appDataReady; });
    }
    LocalizationManager& manager() { return LocalizationManager::Instance(world); }
    // The manager's start-up, run until it is ready or has ended without a language.
    bool startManager() {
        manager();
        // True only says that the start-up has come to an end; the caller reads managerIsReady to
        // learn whether a language was chosen.
        return stepUntil([&] { return manager().managerIsReady || manager().sceneLocalizationEnded; });
    }
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more at the end, so one met by the last step still counts.
    bool stepUntil(const std::function<bool()>& pred, int frames = 500) {
        for (int i = 0; i < frames && !pred(); ++i)
            world.step();
        return pred();
    }
    // Compares whole messages, unlike logged, which accepts a part of one.
    int count(const std::string& message) const {
        int n = 0;
        for (auto& e : log.entries())
            n += e.message == message;
        return n;
    }
    bool logged(const std::string& part) const { return log.contains(part); }
};

} // namespace vrs::test
