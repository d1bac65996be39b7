/*
 * Turns a dictionary file into a key-to-value map. loadDictionary checks the name, reads the file
 * and passes the text to parseDictionary, which cuts it into entries and each entry into key and
 * value. A caller gets either a map with at least one entry or nothing, so it need not test for an
 * empty one.
 */
#include "media/localisation/LanguageFiles.h"

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "platform/content_store/ContentStore.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace languagefiles {

namespace {

// The parts between separators, empty ones dropped; stops early once there are more than two.
void splitAt(std::string_view text, std::string_view separator, std::vector<std::string_view>& out,
             std::size_t limit) {
    out.clear();
    std::size_t from = 0;
    // A text ending in a separator makes from equal to the size; substr still accepts that and
    // gives an empty part, which is dropped.
    while (from <= text.size()) {
        std::size_t at = text.find(separator, from);
        std::string_view part =
            text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!part.empty()) {
            out.push_back(part);
            // Going one part past the limit is enough to show that the piece is no entry. With
            // limit 2 the third part ends the search.
            if (out.size() > limit) return;
        }
        if (at == std::string_view::npos) break;
        from = at + separator.size();
    }
}

} // namespace

bool ensureFolder(const std::string& dataFolder) {
    // The error code form does not throw on a file system error, and a folder that already exists
    // is no error.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dataFolder) / kFolder, ec);
    return !ec;
}

std::optional<Dictionary> loadDictionary(engine::World& world, const std::string& fileName, bool warnEmpty) {
    auto& log = world.log();
    log.info("Dictionary From File");
    if (!engine::safeFileName(fileName)) {
        log.error("Dictionary name rejected: " + fileName);
        return std::nullopt;
    }
    const std::string path = ContentStore::FilePath(world) + kFolder + fileName;
    auto text = engine::readFile(path);
    if (!text) {
        log.error("Could not open the dictionary " + path);
        return std::nullopt;
    }
    ParsedDictionary parsed = parseDictionary(*text);
    if (parsed.duplicateKey) {
        log.error("Dictionary " + fileName + " has the key \"" + *parsed.duplicateKey +
                  "\" twice; it is not loaded");
        return std::nullopt;
    }
    if (parsed.entries.empty()) {
        if (warnEmpty) log.warning("Error loading dictionary for: " + fileName);
        return std::nullopt;
    }
    return std::move(parsed.entries);
}

ParsedDictionary parseDictionary(std::string_view text) {
    ParsedDictionary result;
    std::size_t from = 0;
    std::vector<std::string_view> parts;
    while (from <= text.size()) {
        std::size_t end = text.find(kEntryTerminator, from);
        std::string_view piece =
            text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (!piece.empty()) {
            // "Start :: Inicio" gives two parts and becomes an entry. "Start" alone gives one, "a
            // :: b :: c" three, and both are skipped.
            splitAt(piece, kKeySeparator, parts, 2);
            if (parts.size() == 2) {
                auto [it, added] = result.entries.emplace(std::string(parts[0]), std::string(parts[1]));
                if (!added) {
                    // The key is copied out before the clear, which destroys the entry that it
                    // refers to.
                    result.duplicateKey = it->first;
                    result.entries.clear();
                    return result;
                }
            }
        }
        if (end == std::string_view::npos) break;
        from = end + kEntryTerminator.size();
    }
    return result;
}

} // namespace languagefiles
