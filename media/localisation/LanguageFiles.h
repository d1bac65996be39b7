#pragma once
// The language files: the dictionary text format (entries of a key, " :: " and a value, each ended by
// ";;" and a carriage return and line feed) and the names and folders the language manager and the
// scenario localiser share.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using Dictionary = std::unordered_map<std::string, std::string>;

namespace engine {
class World;
}

namespace languagefiles {

inline constexpr const char* kFolder = "Localization/";
inline constexpr const char* kIconFolder = "icons/";
inline constexpr const char* kListFileName = "Languages.json";
inline constexpr std::string_view kEntryTerminator = ";;\r\n";
inline constexpr std::string_view kKeySeparator = " :: ";
inline constexpr const char* kSourceLanguage = "English";

struct ParsedDictionary {
    Dictionary entries;
    // Set when a key occurs twice: the whole file is then refused.
    std::optional<std::string> duplicateKey;
};

// Makes the data folder's "Localization/" when it is missing (downloads need their folder); false when
// it cannot be made.
bool ensureFolder(const std::string& dataFolder);

// Loads "Localization/" + fileName of the data folder: logs "Dictionary From File" first; nothing (each
// logged) when the name is not a plain file name, the file cannot be read or has a key twice; a file
// without entries gives nothing too, and "Error loading dictionary for: " + fileName when warnEmpty.
std::optional<Dictionary> loadDictionary(engine::World& world, const std::string& fileName, bool warnEmpty);

// Splits at every terminator, then each piece at every separator, dropping empty parts; a piece of
// exactly two parts is one entry, kept exactly as it stands. Other pieces are skipped.
ParsedDictionary parseDictionary(std::string_view text);

} // namespace languagefiles
