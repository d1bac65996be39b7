#pragma once
// The source-language titles and descriptions of catalogue records whose texts a language pass has
// replaced in memory, kept per world. The app-data file is always written with these, so no
// translation reaches it, and a switch back to the source language puts them back.
#include "platform/catalogue/CatalogueRecords.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {
class World;
}

class CatalogueSourceTexts {
public:
    static CatalogueSourceTexts& of(engine::World& world);

    // Called before a pass replaces a text: keeps the text as it stands, unless one is kept already.
    void keepTitle(const PrimaryCategoryPtr& record);
    void keepTitle(const SubCategoryPtr& record);
    void keepTitle(const ModulePtr& record);
    void keepDescription(const ModulePtr& record);

    // Puts every kept text back into its record and forgets them.
    void restore();
    // The catalogue as the app-data file holds it: pretty-printed JSON with the kept source texts.
    std::string write(const MasterData& data);
    bool empty() const { return primaries_.empty() && subs_.empty() && modules_.empty(); }

private:
    template <class R> struct Kept {
        std::weak_ptr<R> record;
        std::optional<std::string> title;
        std::optional<std::string> description;
    };
    template <class R> using Map = std::unordered_map<const R*, Kept<R>>;

    template <class R> static Kept<R>& entry(Map<R>& map, const std::shared_ptr<R>& record);
    template <class R>
    static void keep(Map<R>& map, const std::shared_ptr<R>& record, std::string R::*member);
    // Swaps the kept texts with the records' own (twice restores them).
    void swapAll();

    Map<PrimaryCategory> primaries_;
    Map<SubCategory> subs_;
    Map<Module> modules_;
};
