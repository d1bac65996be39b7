/*
 * Rewrites clip locations in the scenario driver's phase list in place, then starts the next
 * phase. Medium and high are worked out from the authored_ copy and not from the current
 * locations, while low writes that copy back. Each choice needs DSB, looked up in start; without
 * it an error is logged and the scenario does not advance.
 */
#include "scenario/driver/QualitySelector.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "scenario/driver/DynamicScenarioBuilder.h"

void QualitySelector::start() {
    DSB = world().findFirst<DynamicScenarioBuilder>(true);
}

// Works on positions in the text. For "v.1/site.mp4?x=1" and "_High" the path ends at 12, the last
// slash is at 3, the segment starts at 4 and the dot is at 8, giving "v.1/site_High.mp4?x=1".
std::optional<std::string> QualitySelector::WithSuffix(std::string_view location, std::string_view suffix) {
    // The path begins after the host of an address; a query or fragment ends it.
    std::size_t pathStart = 0;
    if (const std::size_t scheme = location.find("://"); scheme != std::string_view::npos) {
        pathStart = location.find('/', scheme + 3);
        // An address with a host and no path has no file name to change.
        if (pathStart == std::string_view::npos) return std::nullopt;
    }
    std::size_t pathEnd = location.find_first_of("?#", pathStart);
    if (pathEnd == std::string_view::npos) pathEnd = location.size();
    // The search starts at the last path character; the zero case keeps the unsigned subtraction
    // from wrapping when the path is empty.
    const std::size_t slash = location.rfind('/', pathEnd == 0 ? 0 : pathEnd - 1);
    const std::size_t segment = slash == std::string_view::npos || slash < pathStart ? pathStart : slash + 1;
    const std::size_t dot = location.substr(0, pathEnd).rfind('.');
    // A dot before the segment belongs to a folder, as in "v.1/site", and is no extension.
    if (dot == std::string_view::npos || dot < segment) return std::nullopt;
    std::string out(location.substr(0, dot));
    out += suffix;
    out += location.substr(dot);
    return out;
}

void QualitySelector::ChooseLowQuality() {
    if (!DSB) {
        world().log().error("QualitySelector: no scenario driver in the scene");
        return;
    }
    // A choice made before is undone: low plays the locations as authored.
    for (std::size_t i = 0; i < authored_.size() && i < DSB->phaseList.size(); ++i)
        DSB->phaseList[i].clipLocation = authored_[i];
    DSB->StartNextPhase();
}

void QualitySelector::ChooseMedQuality() {
    choose("_Medium");
}

void QualitySelector::ChooseHighQuality() {
    choose("_High");
}

void QualitySelector::choose(std::string_view suffix) {
    if (!DSB) {
        world().log().error("QualitySelector: no scenario driver in the scene");
        return;
    }
    std::vector<ModulePhase>& phases = DSB->phaseList;
    // Phases of every type are copied, including those skipped below, so that an index means the
    // same phase in both lists.
    if (authored_.empty())
        for (const ModulePhase& p : phases)
            authored_.push_back(p.clipLocation);
    for (std::size_t i = 0; i < phases.size(); ++i) {
        ModulePhase& p = phases[i];
        if (p.phaseType != PhaseType::Playback && p.phaseType != PhaseType::FreezeFrame) continue;
        // A phase beyond the end of the saved list has no authored copy, so its current location
        // is used.
        const std::string& original = i < authored_.size() ? authored_[i] : p.clipLocation;
        const std::optional<std::string> chosen = WithSuffix(original, suffix);
        if (!chosen) {
            world().log().warning("Clip location '" + original + "' of phase " + std::to_string(i) +
                                  " has no extension to put the quality before; it plays as authored");
            p.clipLocation = original;
            continue;
        }
        world().log().info(*chosen);
        p.clipLocation = *chosen;
    }
    // Comes after the whole loop, so the phase that starts next already has its new location.
    DSB->StartNextPhase();
}

void QualitySelector::describe(engine::TypeBuilder<QualitySelector>& t) {
    t.base<engine::Component>();
    t.field("DSB", &QualitySelector::DSB);
    t.op("ChooseLowQuality", &QualitySelector::ChooseLowQuality);
    t.op("ChooseMedQuality", &QualitySelector::ChooseMedQuality);
    t.op("ChooseHighQuality", &QualitySelector::ChooseHighQuality);
}
