/*
 * Remembers the original titles and descriptions of catalogue records while translations stand in
 * their place. The keep methods must run before a text is replaced; restore and write then
 * exchange kept and current texts through swapAll. The maps are keyed by record address and hold
 * weak pointers, so they do not keep a replaced catalogue alive.
 */
#include "platform/catalogue/CatalogueSourceTexts.h"

#include "engine/core/World.h"

#include <utility>

CatalogueSourceTexts& CatalogueSourceTexts::of(engine::World& world) {
    return world.store<CatalogueSourceTexts>();
}

template <class R>
CatalogueSourceTexts::Kept<R>& CatalogueSourceTexts::entry(Map<R>& map, const std::shared_ptr<R>& record) {
    // A first lookup creates an entry whose empty weak pointer locks to null, so the reset below
    // fills new entries as well as stale ones.
    auto& kept = map[record.get()];
    // An address reused by a new record starts afresh.
    if (kept.record.lock() != record) kept = Kept<R>{record, std::nullopt, std::nullopt};
    return kept;
}

template <class R>
void CatalogueSourceTexts::keep(Map<R>& map, const std::shared_ptr<R>& record, std::string R::*member) {
    if (!record) return;
    auto& kept = entry(map, record);
    // The first text kept wins: on a second pass, say from French to German, the record already
    // holds the French title, which must not replace the source one.
    if (!kept.title) kept.title = (*record).*member;
}

void CatalogueSourceTexts::keepTitle(const PrimaryCategoryPtr& record) {
    keep(primaries_, record, &PrimaryCategory::title);
}

void CatalogueSourceTexts::keepTitle(const SubCategoryPtr& record) {
    keep(subs_, record, &SubCategory::title);
}

void CatalogueSourceTexts::keepTitle(const ModulePtr& record) {
    keep(modules_, record, &Module::title);
}

void CatalogueSourceTexts::keepDescription(const ModulePtr& record) {
    if (!record) return;
    auto& kept = entry(modules_, record);
    if (!kept.description) kept.description = record->description;
}

namespace {

// Calls fn for each record that still exists and drops the entries of those that are gone; lock
// keeps the record alive during the call.
template <class R, class Map, class Fn> void forLive(Map& map, Fn fn) {
    for (auto it = map.begin(); it != map.end();) {
        if (auto record = it->second.record.lock()) {
            fn(*record, it->second);
            ++it;
        } else {
            it = map.erase(it);
        }
    }
}

} // namespace

void CatalogueSourceTexts::swapAll() {
    forLive<PrimaryCategory>(primaries_, [](PrimaryCategory& r, auto& kept) {
        if (kept.title) std::swap(r.title, *kept.title);
    });
    forLive<SubCategory>(subs_, [](SubCategory& r, auto& kept) {
        if (kept.title) std::swap(r.title, *kept.title);
    });
    forLive<Module>(modules_, [](Module& r, auto& kept) {
        if (kept.title) std::swap(r.title, *kept.title);
        if (kept.description) std::swap(r.description, *kept.description);
    });
}

void CatalogueSourceTexts::restore() {
    // The swap leaves the translations in the maps, so they must be cleared; otherwise the next
    // keepTitle would find a title already kept and leave the translation standing as the source.
    swapAll();
    primaries_.clear();
    subs_.clear();
    modules_.clear();
}

std::string CatalogueSourceTexts::write(const MasterData& data) {
    if (empty()) return WriteMasterData(data);
    // The records hold source texts only between the two swaps, so nothing should read them for
    // display in that time. The second swap brings the translations back.
    swapAll();
    std::string text = WriteMasterData(data);
    swapAll();
    return text;
}
