// Each target feeds the bytes to a parser the way the program does and checks what the program
// relies on afterwards; a crash, a sanitizer report or an abort is a finding.
#include "tests/fuzz/FuzzTargets.h"

#include "app/ScriptedTrainee.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Timeline.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/data/Settings.h"
#include "engine/io/Files.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "media/localisation/LanguageFiles.h"
#include "media/subtitles/SRTParser.h"
#include "platform/catalogue/CatalogueRecords.h"
#include "platform/catalogue/CourseContentHandler.h"
#include "platform/catalogue/JsonHelper.h"
#include "platform/content_store/ContentStore.h"
#include "support/MemorySource.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <typeindex>

namespace vrs::fuzz {

namespace {

// Views the fuzzer's bytes without copying them. The view has no terminating zero and is valid
// only while the target runs, so anything kept longer needs its own string.
std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// What the program relies on: a catalogue it wrote reads back.
void mustHold(bool condition) {
    // Aborting, unlike assert, still works in a build with NDEBUG, so a broken promise stops the
    // run there too.
    if (!condition) std::abort();
}

} // namespace

// Splits the input into a main scene and the files it may include, then prepares, saves and
// unloads the scene. A "#file" header that repeats a name replaces the earlier text, the main
// scene's included.
int sceneFile(const std::uint8_t* data, std::size_t size) {
    registerOnce();
    auto source = std::make_shared<vrs::test::MemorySource>();
    for (auto& [name, text] : splitFiles(textOf(data, size), "main.scene.json"))
        source->files[name] = text;
    // One world for the process (making one costs more than most inputs); each scene goes again.
    static engine::World world;
    std::string error;
    auto prepared = engine::prepareScene(world, source, "main.scene.json", "Fuzz", error);
    if (prepared) {
        (void)engine::saveSceneText(*prepared.scene);
        // The world outlives this call, so the load is closed and the scene unloaded before the
        // next input prepares its own under the same name.
        world.endLoad({});
        world.unloadSceneNow(*prepared.scene);
    }
    // Runs even when preparing failed, because assets may have been loaded before the error, and
    // the next input shares this world and may reuse their paths.
    world.store<engine::AssetCache>().clear();
    return 0;
}

// Opens the bytes as an archive held in memory and reads each listed entry, so the entry data is
// exercised as well as the list. Bytes that don't open are an ordinary result and return 0.
int bundle(const std::uint8_t* data, std::size_t size) {
    registerOnce();
    std::string error;
    auto opened = engine::Bundle::openMemory(std::string(textOf(data, size)), "fuzz.bundle", error);
    if (!opened) return 0;
    for (auto& entry : opened->list())
        (void)opened->read(entry);
    return 0;
}

// Tries the same text as master data, as a primary category and as a single module, independently
// of each other, so one corpus serves the three readers.
int catalogue(const std::uint8_t* data, std::size_t size) {
    auto text = textOf(data, size);
    std::string error, warnings;
    if (auto read = ReadMasterData(text, &error, &warnings)) {
        for (auto& m : read->AllModules()) {
            (void)m->ModuleType();
            (void)m->HasAllFiles("/nonexistent-vrs-fuzz/");
        }
        (void)read->FindModuleByID("x");
        // Asks only that the written text can be read again; the two catalogues aren't compared.
        mustHold(ReadMasterData(WriteMasterData(*read)) != nullptr);
    }
    if (auto category = ReadPrimaryCategory(text, &error, &warnings))
        mustHold(ReadPrimaryCategory(WritePrimaryCategory(*category)) != nullptr);
    (void)JsonHelper::FromJson<Module>(text);
    return 0;
}

// Both reply parsers see the same text. The addresses go on to CleanUrl only when the list itself
// was parsed.
int courseReplies(const std::uint8_t* data, std::size_t size) {
    auto text = textOf(data, size);
    (void)CourseContentHandler::ParseUserCourses(text);
    if (auto urls = CourseContentHandler::ParseCourseUrls(text))
        for (auto& url : *urls)
            (void)CourseContentHandler::CleanUrl(url);
    return 0;
}

// The process id in the file name keeps fuzzers running side by side from overwriting each other's
// input. Within one process the file is reused, and truncation drops the tail of a longer earlier
// input.
int settings(const std::uint8_t* data, std::size_t size) {
    // Settings come from a file, so the bytes go through one.
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("vrs-fuzz-settings-" + std::to_string(::getpid()) + ".json");
    {
        // The inner block closes the stream before loadFile opens the path; otherwise bytes still
        // in the stream's buffer could be missing from what is read.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    static engine::World world;
    auto& s = engine::Settings::of(world);
    // The world is shared between inputs, so the settings start from defaults here; keys of an
    // earlier input would otherwise make a result depend on run order.
    s = engine::Settings();
    std::string error;
    if (s.loadFile(file, &error)) {
        // Each key is read as all four types, whatever its value looks like, so the conversions
        // also meet values that don't fit them.
        for (auto& key : s.keys()) {
            (void)s.getString(key);
            (void)s.getInt(key);
            (void)s.getFloat(key);
            (void)s.getBool(key);
        }
        (void)s.describe();
        // The timeouts are read only after the check has accepted the time settings, which is the
        // order their use depends on here.
        if (ContentStore::CheckTimeSettings(world, error)) {
            (void)ContentStore::requestTimeout(world);
            (void)ContentStore::stallTimeout(world);
        }
    }
    return 0;
}

// Only parsing is exercised: the script is dropped without being run, and a parse error is as good
// a result as success.
int script(const std::uint8_t* data, std::size_t size) {
    registerOnce();
    std::string error;
    (void)ScriptedTrainee::fromText(textOf(data, size), error);
    return 0;
}

int assets(const std::uint8_t* data, std::size_t size) {
    // Must come before the table below, which reads the type registry once, on the first call, and
    // is never rebuilt.
    registerOnce();
    // "<asset type> <file name>" on the first line, then the file.
    static const std::map<std::string, std::type_index> types = [] {
        std::map<std::string, std::type_index> out = {
            {"AnimationClip", typeid(engine::AnimationClip)},
            {"AnimatorController", typeid(engine::AnimatorController)},
            {"TimelineAsset", typeid(engine::TimelineAsset)},
            {"TextAsset", typeid(engine::TextAsset)},
        };
        // emplace leaves an existing key alone, so a registered type with one of the four names
        // above doesn't replace that entry.
        for (auto* t : engine::TypeRegistry::instance().all())
            if (t->kind == engine::TypeKind::Asset) out.emplace(t->name, t->type);
        return out;
    }();
    auto text = textOf(data, size);
    auto newline = text.find('\n');
    auto space = text.find(' ');
    // A first space beyond the newline belongs to the file's content, meaning the header has no
    // file name. For "TextAsset a.txt" and a newline, the space is at 9 and the newline at 15, so
    // the path is the 15 - 9 - 1 = 5 characters from 10.
    if (newline == std::string_view::npos || space == std::string_view::npos || space > newline) return 0;
    auto type = types.find(std::string(text.substr(0, space)));
    const std::string path(text.substr(space + 1, newline - space - 1));
    if (type == types.end() || !engine::safeRelativePath("/", path)) return 0;
    auto source = std::make_shared<vrs::test::MemorySource>();
    source->files[path] = std::string(text.substr(newline + 1));
    // A fresh world for each input gives the load an asset cache of its own, so nothing needs
    // clearing afterwards.
    engine::World world;
    std::string error;
    (void)world.store<engine::AssetCache>().load(world, source, path, type->second, error);
    return 0;
}

int subtitles(const std::uint8_t* data, std::size_t size) {
    engine::World world;
    SRTParser parser(world.log(), textOf(data, size), "fuzz.srt");
    const auto& blocks = parser.blocks();
    // Blocks must be in order of start time whatever order the file gives them; equal start times
    // are allowed.
    mustHold(std::is_sorted(blocks.begin(), blocks.end(),
                            [](const SubtitleBlock& a, const SubtitleBlock& b) { return a.From < b.From; }));
    // The display asks forwards while playing and jumps either way on a seek.
    for (float t : {0.0f, 1.5f, 1e6f, 0.5f, -1.0f, 3600.0f, 2.0f}) {
        const SubtitleBlock* shown = parser.GetForTime(t);
        // A lookup may give null, the shared blank block, or a block whose span holds the time
        // with both ends included. The one parser answers all the times in turn, so any position
        // it remembers is tested by the jumps back.
        mustHold(!shown || shown == &SubtitleBlock::Blank() || (shown->From <= t && t <= shown->To));
    }
    return 0;
}

// Reads the same text first as a dictionary and then as a language list. Dictionary entries must
// have a key and a value, and no key may contain the entry terminator.
int languages(const std::uint8_t* data, std::size_t size) {
    registerOnce();
    auto text = textOf(data, size);
    auto parsed = languagefiles::parseDictionary(text);
    for (auto& [key, value] : parsed.entries)
        mustHold(!key.empty() && !value.empty() &&
                 key.find(languagefiles::kEntryTerminator) == std::string::npos);
    // The language list: what the program saves must read back.
    LanguageDictionary list;
    if (engine::readRecord(list, text)) {
        LanguageDictionary again;
        // Compares the number of languages, so an entry lost in saving is caught, while a changed
        // field inside one is not.
        mustHold(engine::readRecord(again, engine::writeRecord(list)) &&
                 again.languages.size() == list.languages.size());
    }
    return 0;
}

} // namespace vrs::fuzz
