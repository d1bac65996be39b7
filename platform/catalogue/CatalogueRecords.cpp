/*
 * Turns catalogue JSON into shared records and back, and answers questions about them: where a
 * module is, what type it has and whether its files are on the device. The describe methods tie
 * each member to its JSON key, and both reading and writing go through them. Both readers share
 * readShared, which parses, checks that the text holds an object and fills the record; they then
 * clear the download flags. Lookups walk primary categories, sub-categories and modules in list
 * order and hand out the shared records themselves, so a change made through a result shows in the
 * catalogue.
 */
#include "platform/catalogue/CatalogueRecords.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/io/Files.h"
#include "engine/io/Strings.h"
#include "platform/content_store/DataFolder.h"

#include <algorithm>
#include <array>

namespace {

// Serves both directions, type to name and name to type. A ModType left out of this table would be
// named "NotSet" and could not be parsed from text.
constexpr std::array<std::pair<const char*, ModType>, 5> kModTypeNames{{
    {"NotSet", ModType::NotSet},
    {"CGI", ModType::CGI},
    {"Vid2D", ModType::Vid2D},
    {"Vid360", ModType::Vid360},
    {"MultiVid", ModType::MultiVid},
}};

// The program's own files never count as module content, whatever the catalogue names.
bool fileIn(const std::string& path, const std::string& name) {
    // The name is checked before it is joined to the path, so one that is not a plain file name
    // never reaches the disk. The two are joined as they stand: "mods/" and "a.mp4" give
    // "mods/a.mp4", but "mods" would give "modsa.mp4".
    return engine::safeFileName(name) && !IsOwnFile(name) && engine::fileExists(path + name);
}

// An empty list counts as complete, which is why HasAllFiles tests bundleNames for emptiness
// itself.
bool allIn(const std::string& path, const std::vector<std::string>& names) {
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return fileIn(path, n); });
}

// Gives null only when the text does not parse or its top level is not an object. The caller's
// error and warnings strings are written only when there is something to report, so otherwise they
// keep what they held before.
template <class R>
std::shared_ptr<R> readShared(std::string_view text, std::string* error, std::string* warnings) {
    registerCatalogueRecords();
    engine::Json j;
    std::string why;
    if (!engine::parseJson(text, j, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    if (!j.is_object()) {
        if (error) *error = std::string("expected an object, found ") + j.type_name();
        return nullptr;
    }
    auto out = std::make_shared<R>();
    std::string wrongKinds;
    // A false result does not stop the read: the record is still returned with whatever could be
    // filled in.
    if (!engine::readRecord(*out, j, &wrongKinds) && warnings) *warnings = wrongKinds;
    return out;
}

} // namespace

const char* ModTypeName(ModType type) {
    for (auto& [name, value] : kModTypeNames)
        if (value == type) return name;
    return "NotSet";
}

// "cgi" and "CGI" both give ModType::CGI, while "Vid3D" gives NotSet.
ModType ParseModType(std::string_view text) {
    for (auto& [name, value] : kModTypeNames)
        if (engine::equalsNoCase(text, name)) return value;
    return ModType::NotSet;
}

// With no active scene the scene part is empty, so the language "French" gives "_French.txt".
std::string Language::GetLocalizedSceneObjectsDictionaryFileName(engine::World& world) const {
    const engine::Scene* active = world.activeScene();
    return (active ? active->name() : std::string()) + "_" + languageName + ".txt";
}

// The quoted names here and in the other describe methods are the JSON keys. Changing one means
// that documents already saved under the old key no longer fill that member.
void Language::describe(engine::TypeBuilder<Language>& t) {
    t.field("languageName", &Language::languageName)
        .field("iconName", &Language::iconName)
        .field("version", &Language::version);
}

void LanguageDictionary::describe(engine::TypeBuilder<LanguageDictionary>& t) {
    t.field("currentLanguage", &LanguageDictionary::currentLanguage)
        .field("lastUpdate", &LanguageDictionary::lastUpdate)
        .field("languages", &LanguageDictionary::languages);
}

void Disclaimer::describe(engine::TypeBuilder<Disclaimer>& t) {
    t.field("lastUpdate", &Disclaimer::lastUpdate)
        .field("contentUrl", &Disclaimer::contentUrl)
        .field("bodyText", &Disclaimer::bodyText)
        .field("userAccepted", &Disclaimer::userAccepted);
}

void ModuleAssets::describe(engine::TypeBuilder<ModuleAssets>& t) {
    t.field("videoName", &ModuleAssets::videoName)
        .field("videoBranches", &ModuleAssets::videoBranches)
        .field("bundleNames", &ModuleAssets::bundleNames)
        .field("lastUpdate", &ModuleAssets::lastUpdate);
}

// Not const because the parsed type is cached in moduleType. Once a type is found, later changes
// to modTypeString have no effect. NotSet doubles as the mark for "not parsed yet", so a text that
// names no type is parsed again on each call.
ModType Module::ModuleType() {
    if (moduleType != ModType::NotSet) return moduleType;
    moduleType = ParseModType(modTypeString);
    return moduleType;
}

bool Module::HasAllFiles(const std::string& path) {
    switch (ModuleType()) {
    // A module without bundles has nothing to play.
    case ModType::CGI:
        return !moduleAssets.bundleNames.empty() && allIn(path, moduleAssets.bundleNames);
    case ModType::MultiVid:
        // Bundles are required but branch videos are not: an empty videoBranches passes, while
        // each branch that is named must be present.
        return !moduleAssets.bundleNames.empty() && allIn(path, moduleAssets.bundleNames) &&
               allIn(path, moduleAssets.videoBranches);
    // Takes in Vid2D and Vid360, and also NotSet, so a module of unknown type is judged by its
    // video.
    default: {
        const std::string& video = moduleAssets.videoName;
        if (video.empty()) return false;
        if (fileIn(path, video)) return true;
        // Without this test the unsigned subtraction below would wrap for a shorter name, and
        // substr would return the whole of it: "ab" would be looked up as "abwebm".
        if (video.size() < 3) return false;
        // A WebM copy counts in place of the named video. The last three characters are replaced
        // and the dot is kept, so "intro.mp4" becomes "intro.webm"; this relies on a three-letter
        // extension.
        return fileIn(path, video.substr(0, video.size() - 3) + "webm");
    }
    }
}

void Module::describe(engine::TypeBuilder<Module>& t) {
    t.field("title", &Module::title)
        .field("moduleID", &Module::moduleID)
        .field("description", &Module::description)
        .field("modTypeString", &Module::modTypeString)
        .field("lastUpdate", &Module::lastUpdate)
        .field("isQueued", &Module::isQueued)
        .field("isDownloading", &Module::isDownloading)
        .field("moduleAssets", &Module::moduleAssets)
        .field("tags", &Module::tags);
}

// The lambda supplies 0 past the end of the list, so {1} gives pure red and an empty list gives
// black; numbers after the third are ignored.
engine::Color SubCategory::GetTextColor() const {
    auto at = [this](std::size_t i) { return i < color.size() ? static_cast<float>(color[i]) : 0.0f; };
    return {at(0), at(1), at(2), 1.0f};
}

void SubCategory::describe(engine::TypeBuilder<SubCategory>& t) {
    t.field("title", &SubCategory::title)
        .field("categoryID", &SubCategory::categoryID)
        .field("description", &SubCategory::description)
        .field("color", &SubCategory::color)
        .field("modules", &SubCategory::modules);
}

// Null entries are skipped, so a list built in code may hold gaps. If an id occurs twice, the
// later module cannot be reached this way.
ModulePtr PrimaryCategory::FindModuleByID(const std::string& modID) const {
    for (auto& sub : subCategories) {
        if (!sub) continue;
        for (auto& m : sub->modules)
            if (m && m->moduleID == modID) return m;
    }
    return nullptr;
}

void PrimaryCategory::describe(engine::TypeBuilder<PrimaryCategory>& t) {
    t.field("title", &PrimaryCategory::title)
        .field("categoryID", &PrimaryCategory::categoryID)
        .field("description", &PrimaryCategory::description)
        .field("listCategory", &PrimaryCategory::listCategory)
        .field("subCategories", &PrimaryCategory::subCategories);
}

ModulePtr MasterData::FindModuleByID(const std::string& modID) const {
    for (auto& primary : primaryCategories)
        if (primary)
            if (auto m = primary->FindModuleByID(modID)) return m;
    return nullptr;
}

// The list holds shared pointers, not copies: it keeps the modules alive, and ClearRunTimeFlags
// relies on it to reach the catalogue's own records.
std::vector<ModulePtr> MasterData::AllModules() const {
    std::vector<ModulePtr> out;
    for (auto& primary : primaryCategories) {
        if (!primary) continue;
        for (auto& sub : primary->subCategories) {
            if (!sub) continue;
            for (auto& m : sub->modules)
                if (m) out.push_back(m);
        }
    }
    return out;
}

void MasterData::describe(engine::TypeBuilder<MasterData>& t) {
    t.field("dataVersion", &MasterData::dataVersion)
        .field("lastUpdate", &MasterData::lastUpdate)
        .field("clientID", &MasterData::clientID)
        .field("disclaimer", &MasterData::disclaimer)
        .field("primaryCategories", &MasterData::primaryCategories)
        .field("languages", &MasterData::languages);
}

// Goes from the inside out: each record is registered before the one that contains it, such as
// ModuleAssets before Module and Module before SubCategory.
void registerCatalogueRecords() {
    using engine::registerRecord;
    registerRecord<Language>("Language");
    registerRecord<LanguageDictionary>("LanguageDictionary");
    registerRecord<Disclaimer>("Disclaimer");
    registerRecord<ModuleAssets>("ModuleAssets");
    registerRecord<Module>("Module");
    registerRecord<SubCategory>("SubCategory");
    registerRecord<PrimaryCategory>("PrimaryCategory");
    registerRecord<MasterData>("MasterData");
}

void ClearRunTimeFlags(MasterData& data) {
    for (auto& m : data.AllModules()) {
        m->isQueued = false;
        m->isDownloading = false;
    }
}

MasterDataPtr ReadMasterData(std::string_view text, std::string* error, std::string* warnings) {
    auto data = readShared<MasterData>(text, error, warnings);
    if (data) ClearRunTimeFlags(*data);
    return data;
}

// The loops need no null tests, unlike the lookups above, because SharedRecordTraits::read makes
// an empty record even for a null list element.
PrimaryCategoryPtr ReadPrimaryCategory(std::string_view text, std::string* error, std::string* warnings) {
    auto category = readShared<PrimaryCategory>(text, error, warnings);
    if (category)
        for (auto& sub : category->subCategories)
            for (auto& m : sub->modules) {
                m->isQueued = false;
                m->isDownloading = false;
            }
    return category;
}

std::string WriteMasterData(const MasterData& data) {
    registerCatalogueRecords();
    return engine::writeRecord(data);
}

std::string WritePrimaryCategory(const PrimaryCategory& category) {
    registerCatalogueRecords();
    return engine::writeRecord(category);
}
