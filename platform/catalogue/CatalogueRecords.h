#pragma once
// The catalogue: primary categories holding sub-categories holding modules, each module naming the
// scene bundles or videos it needs on the device. One set of records serves the catalogue template,
// the per-course category documents and the app-data file "AppData.json"; all are read and written
// by member name, in declaration order.
//
// Records in lists are shared (std::shared_ptr), so the library's selection and the download queue
// keep the record they were given alive when a merge replaces the catalogue in use.
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTraits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class World;
} // namespace engine

// One offered language (the localisation's record, carried inside the catalogue).
struct Language {
    std::string languageName;
    std::string iconName;
    int version = 0;

    // "AppData_" + languageName + ".txt": the catalogue dictionary of the language.
    std::string GetLocalizedAppDataFileName() const { return "AppData_" + languageName + ".txt"; }
    // The active scene's name + "_" + languageName + ".txt", taken when called.
    std::string GetLocalizedSceneObjectsDictionaryFileName(engine::World& world) const;

    static void describe(engine::TypeBuilder<Language>& t);
};

// The catalogue's language dictionary: "default" as currentLanguage means none chosen yet.
struct LanguageDictionary {
    std::string currentLanguage;
    int lastUpdate = 0;
    std::vector<Language> languages;
    static void describe(engine::TypeBuilder<LanguageDictionary>& t);
};

struct Disclaimer {
    int lastUpdate = 0;
    std::string contentUrl;
    std::string bodyText;
    bool userAccepted = false;
    static void describe(engine::TypeBuilder<Disclaimer>& t);
};

struct ModuleAssets {
    std::string videoName;
    std::vector<std::string> videoBranches;
    std::vector<std::string> bundleNames;
    int lastUpdate = 0;
    static void describe(engine::TypeBuilder<ModuleAssets>& t);
};

class Module {
public:
    enum class ModType : std::int32_t { NotSet = 0, CGI = 1, Vid2D = 2, Vid360 = 3, MultiVid = 4 };

    std::string title;
    std::string moduleID;
    std::string description;
    // Parsed from modTypeString on first read of ModuleType(); never read from or written to JSON.
    ModType moduleType = ModType::NotSet;
    std::string modTypeString;
    int lastUpdate = 0;
    bool isQueued = false;
    bool isDownloading = false;
    ModuleAssets moduleAssets;
    std::vector<std::string> tags;

    std::string TitleKey() const { return moduleID + "_title"; }
    std::string DescriptionKey() const { return moduleID + "_description"; }
    std::string ThumbnailName() const { return moduleID + ".jpg"; }

    // The content type; a text that names no type (or is absent) gives NotSet.
    ModType ModuleType();
    // Whether every file the module's type needs is in the folder path (which ends with "/"): CGI its
    // bundles, MultiVid its bundles and branch videos (either with no bundles: never), the video
    // types their video. A name that is not a plain file name, or names one of the program's own
    // files, counts as missing. Subtitles are not needed.
    bool HasAllFiles(const std::string& path);

    static void describe(engine::TypeBuilder<Module>& t);
};

using ModType = Module::ModType;
using ModulePtr = std::shared_ptr<Module>;

// The name of a type ("CGI"), and the type a name gives ignoring case (NotSet when none).
const char* ModTypeName(ModType type);
ModType ParseModType(std::string_view text);

class SubCategory {
public:
    std::string title;
    std::string categoryID;
    std::string description;
    std::vector<int> color; // red, green, blue
    std::vector<ModulePtr> modules;

    std::string TitleKey() const { return categoryID + "_title"; }
    std::string DescriptionKey() const { return categoryID + "_description"; }
    std::string ThumbnailName() const { return categoryID + ".jpg"; }
    std::string BackgroundName() const { return categoryID + "Background.jpg"; }
    std::string iconName() const { return categoryID + "Icon.png"; }
    // The numbers used unscaled as 0-to-1 components, full opacity; a missing number counts as 0.
    engine::Color GetTextColor() const;

    static void describe(engine::TypeBuilder<SubCategory>& t);
};
using SubCategoryPtr = std::shared_ptr<SubCategory>;

class PrimaryCategory {
public:
    std::string title;
    std::string categoryID;
    std::string description;
    bool listCategory = false;
    std::vector<SubCategoryPtr> subCategories;

    std::string TitleKey() const { return categoryID + "_title"; }
    std::string DescriptionKey() const { return categoryID + "_description"; }
    std::string iconName() const { return categoryID + "Icon.png"; }
    // The first module with that id in sub-category order, or null.
    ModulePtr FindModuleByID(const std::string& modID) const;

    static void describe(engine::TypeBuilder<PrimaryCategory>& t);
};
using PrimaryCategoryPtr = std::shared_ptr<PrimaryCategory>;

class MasterData {
public:
    int dataVersion = 0;
    int lastUpdate = 0;
    std::string clientID;
    Disclaimer disclaimer;
    std::vector<PrimaryCategoryPtr> primaryCategories;
    LanguageDictionary languages;

    // The first module with that id in catalogue order (exact comparison), or null.
    ModulePtr FindModuleByID(const std::string& modID) const;
    // Every module in catalogue order (primary categories, sub-categories, modules).
    std::vector<ModulePtr> AllModules() const;

    static void describe(engine::TypeBuilder<MasterData>& t);
};
using MasterDataPtr = std::shared_ptr<MasterData>;

// Registers the records above (idempotent); the readers below register them when needed.
void registerCatalogueRecords();

// Reading a catalogue text. Text that is not JSON (or not an object) gives null with the reason in
// *error. Values of the wrong kind are reported in *warnings while the rest is still read. The
// run-time flags isQueued and isDownloading are cleared, so a file saved mid-download cannot leave a
// module stuck.
MasterDataPtr ReadMasterData(std::string_view text, std::string* error = nullptr,
                             std::string* warnings = nullptr);
PrimaryCategoryPtr ReadPrimaryCategory(std::string_view text, std::string* error = nullptr,
                                       std::string* warnings = nullptr);
// Pretty-printed JSON, every member in declaration order (the run-time flags as they are).
std::string WriteMasterData(const MasterData& data);
std::string WritePrimaryCategory(const PrimaryCategory& category);
void ClearRunTimeFlags(MasterData& data);

// Shared records in lists are written as nested objects; a null element reads back as an empty record.
namespace engine {
template <class R> struct SharedRecordTraits {
    static const char* name() { return ValueTraits<R>::name(); }
    static bool read(std::shared_ptr<R>& v, const Json& j, ReadContext& ctx) {
        auto r = std::make_shared<R>();
        bool ok = j.is_null() || ValueTraits<R>::read(*r, j, ctx);
        v = std::move(r);
        return ok;
    }
    static void write(const std::shared_ptr<R>& v, Json& j, WriteContext& ctx) {
        if (v)
            ValueTraits<R>::write(*v, j, ctx);
        else
            ValueTraits<R>::write(R{}, j, ctx);
    }
    static void copy(std::shared_ptr<R>& d, const std::shared_ptr<R>& s, CopyContext&) {
        d = s ? std::make_shared<R>(*s) : nullptr;
    }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<std::shared_ptr<R>>(&a)) return out = *p, true;
        return false;
    }
};
template <> struct ValueTraits<std::shared_ptr<Module>> : SharedRecordTraits<Module> {};
template <> struct ValueTraits<std::shared_ptr<SubCategory>> : SharedRecordTraits<SubCategory> {};
template <> struct ValueTraits<std::shared_ptr<PrimaryCategory>> : SharedRecordTraits<PrimaryCategory> {};
} // namespace engine
