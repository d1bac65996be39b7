/*
 * Gives the phase records their named fields, the phase kinds their names, and turns authored time
 * texts into seconds. The name table serves both EnumTraits and phaseTypeName, so the log and the
 * trait agree on the spelling. The describe functions only register members, while parsePhaseTime
 * stands apart from them and relies on two local helpers for trimming and strict number reading.
 */
#include "scenario/core/ModulePhase.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Selectable.h"
#include "media/video/VideoClip.h"

#include <charconv>
#include <cmath>

// The table is built on the first call and shared afterwards. A new PhaseType needs a row here, or
// phaseTypeName shows it as a bare number.
const std::vector<std::pair<const char*, PhaseType>>& engine::EnumTraits<PhaseType>::names() {
    static const std::vector<std::pair<const char*, PhaseType>> n = {
        {"Title", PhaseType::Title},
        {"Observation", PhaseType::Observation},
        {"Quiz", PhaseType::Quiz},
        {"Final", PhaseType::Final},
        {"Inspection", PhaseType::Inspection},
        {"Checklist", PhaseType::Checklist},
        {"Playback", PhaseType::Playback},
        {"FreezeFrame", PhaseType::FreezeFrame},
        {"InteractiveMenu", PhaseType::InteractiveMenu},
        {"Branching", PhaseType::Branching},
        {"QualitySelection", PhaseType::QualitySelection},
        {"TitleWithImage", PhaseType::TitleWithImage},
    };
    return n;
}

// Searches the table from the top; Quiz gives "Quiz", while a stored value of 12 matches no row
// and gives "12".
std::string phaseTypeName(PhaseType type) {
    for (auto& [n, e] : engine::EnumTraits<PhaseType>::names())
        if (e == type) return n;
    return std::to_string(static_cast<std::int32_t>(type));
}

void DynamicButtonContents::describe(engine::TypeBuilder<DynamicButtonContents>& t) {
    t.field("buttonText", &DynamicButtonContents::buttonText);
    t.field("buttonAction", &DynamicButtonContents::buttonAction);
}

void BranchingButtonContents::describe(engine::TypeBuilder<BranchingButtonContents>& t) {
    t.field("buttonText", &BranchingButtonContents::buttonText);
    t.field("doNotRemove", &BranchingButtonContents::doNotRemove);
    t.field("buttonAction", &BranchingButtonContents::buttonAction);
}

void EventButtonPair::describe(engine::TypeBuilder<EventButtonPair>& t) {
    t.field("button", &EventButtonPair::button);
    t.field("buttonEvent", &EventButtonPair::buttonEvent);
}

// A phase is one flat record for all kinds, so the fields of every kind are registered whatever
// phaseType says. A member added to the struct has to be added here too in order to be registered.
void ModulePhase::describe(engine::TypeBuilder<ModulePhase>& t) {
    t.field("phaseType", &ModulePhase::phaseType);
    t.field("UIPanelPrefab", &ModulePhase::UIPanelPrefab);
    t.field("runAfterPhase", &ModulePhase::runAfterPhase);
    t.field("instantiatedPanel", &ModulePhase::instantiatedPanel);
    t.field("dontMovePanel", &ModulePhase::dontMovePanel);
    t.field("panelLocation", &ModulePhase::panelLocation);
    t.field("infographic", &ModulePhase::infographic);
    t.field("showPosition", &ModulePhase::showPosition);
    t.field("useBranchingPanel", &ModulePhase::useBranchingPanel);
    t.field("panelTitle", &ModulePhase::panelTitle);
    t.field("panelText", &ModulePhase::panelText);
    t.field("moveToThisLocation", &ModulePhase::moveToThisLocation);
    t.field("panelButtons", &ModulePhase::panelButtons);
    t.field("panelImage", &ModulePhase::panelImage);
    t.field("inspectionObjects", &ModulePhase::inspectionObjects);
    t.field("moveDuringObservationPhase", &ModulePhase::moveDuringObservationPhase);
    t.field("observationItemParent", &ModulePhase::observationItemParent);
    t.field("randomQuestions", &ModulePhase::randomQuestions);
    t.field("quizQuestions", &ModulePhase::quizQuestions);
    t.field("repeatUponFailure", &ModulePhase::repeatUponFailure);
    t.field("walkAroundObject", &ModulePhase::walkAroundObject);
    t.field("objectForChecklist", &ModulePhase::objectForChecklist);
    t.field("checklistItems", &ModulePhase::checklistItems);
    t.field("useLocalClip", &ModulePhase::useLocalClip);
    t.field("clipToPlay", &ModulePhase::clipToPlay);
    t.field("clipLocation", &ModulePhase::clipLocation);
    t.field("modifyStartTime", &ModulePhase::modifyStartTime);
    t.field("startAtTime", &ModulePhase::startAtTime);
    t.field("modifyEndTime", &ModulePhase::modifyEndTime);
    t.field("endAtTime", &ModulePhase::endAtTime);
    t.field("turnEnvironmentOn", &ModulePhase::turnEnvironmentOn);
    t.field("SRTFile", &ModulePhase::SRTFile);
    t.field("frameTime", &ModulePhase::frameTime);
    t.field("branchingButtons", &ModulePhase::branchingButtons);
    t.field("choices", &ModulePhase::choices);
}

namespace {

// The result is a view into the caller's characters, so it must not outlive them. A text of blanks
// alone comes back empty.
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Strict reading: the whole part must be one number, so "7.5" passes and "7.5s" does not.
std::optional<float> number(std::string_view part) {
    part = trimmed(part);
    // std::from_chars does not accept a leading plus, so one is dropped first; "+5" reads as 5,
    // while "++5" fails.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    float v = 0.0f;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    // std::from_chars also reads "inf" and "nan", which count as no time here, as do negative
    // values.
    if (!std::isfinite(v) || v < 0.0f) return std::nullopt;
    return v;
}

} // namespace

// Seconds are not limited to 59: "1:90" gives 150. "1:02:03" gives 62 because the third part is
// dropped unread, and ":30" gives nothing because its minutes are empty.
std::optional<float> parsePhaseTime(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(colon + 1);
    auto minutes = number(text.substr(0, colon));
    auto seconds = number(rest.substr(0, rest.find(':')));
    if (!minutes || !seconds) return std::nullopt;
    const float total = *minutes * 60.0f + *seconds;
    // Two finite parts can still overflow together: 1e38 minutes times 60 is beyond a float.
    if (!std::isfinite(total)) return std::nullopt;
    return total;
}
