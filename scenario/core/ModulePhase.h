#pragma once
// The scenario's phase records, authored in the module scene and held by the scenario driver, and
// the small button records that phase panels and prompt canvases hold.
#include "engine/core/Object.h"
#include "engine/core/ValueTraits.h"
#include "scenario/core/ChecklistItem.h"
#include "scenario/core/PlayerChoices.h"
#include "scenario/core/QuizRecords.h"
#include "scenario/core/RecordEvent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class Button;
class SceneObject;
class Sprite;
struct Prefab;
struct TextAsset;
} // namespace engine

struct VideoClip;

enum class PhaseType : std::int32_t {
    Title = 0,
    Observation = 1,
    Quiz = 2,
    Final = 3,
    Inspection = 4,
    Checklist = 5,
    Playback = 6,
    FreezeFrame = 7,
    InteractiveMenu = 8,
    Branching = 9,
    QualitySelection = 10,
    TitleWithImage = 11,
};

template <> struct engine::EnumTraits<PhaseType> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, PhaseType>>& names();
};

// The name of the kind as the log shows it ("Title"); the number for a value outside the list.
std::string phaseTypeName(PhaseType type);

// One button of a phase panel.
struct DynamicButtonContents {
    std::string buttonText;
    RecordEvent buttonAction;

    static void describe(engine::TypeBuilder<DynamicButtonContents>& t);
};

// One choice of a branching phase.
struct BranchingButtonContents {
    std::string buttonText;
    bool doNotRemove = false;
    RecordEvent buttonAction;

    static void describe(engine::TypeBuilder<BranchingButtonContents>& t);
};

// One button of a prompt canvas and what pressing it runs.
struct EventButtonPair {
    engine::Ref<engine::Button> button;
    RecordEvent buttonEvent;

    static void describe(engine::TypeBuilder<EventButtonPair>& t);
};

struct ModulePhase {
    PhaseType phaseType = PhaseType::Title;
    std::shared_ptr<engine::Prefab> UIPanelPrefab;
    RecordEvent runAfterPhase;
    engine::Ref<engine::SceneObject> instantiatedPanel;
    bool dontMovePanel = false;
    engine::Ref<engine::SceneObject> panelLocation;
    std::shared_ptr<engine::Sprite> infographic;
    bool showPosition = false;
    bool useBranchingPanel = false;
    std::string panelTitle;
    std::string panelText;
    engine::Ref<engine::SceneObject> moveToThisLocation;
    std::vector<DynamicButtonContents> panelButtons;
    std::shared_ptr<engine::Sprite> panelImage;
    std::vector<engine::Ref<engine::SceneObject>> inspectionObjects;
    bool moveDuringObservationPhase = false;
    engine::Ref<engine::SceneObject> observationItemParent;
    bool randomQuestions = false;
    std::vector<std::shared_ptr<Question>> quizQuestions;
    bool repeatUponFailure = false;
    bool walkAroundObject = false;
    engine::Ref<engine::SceneObject> objectForChecklist;
    std::vector<ChecklistItem> checklistItems;
    bool useLocalClip = false;
    std::shared_ptr<VideoClip> clipToPlay;
    std::string clipLocation;
    bool modifyStartTime = false;
    std::string startAtTime;
    bool modifyEndTime = false;
    std::string endAtTime;
    bool turnEnvironmentOn = false;
    std::shared_ptr<engine::TextAsset> SRTFile;
    std::string frameTime;
    std::vector<BranchingButtonContents> branchingButtons;
    std::vector<PlayerChoices> choices;

    static void describe(engine::TypeBuilder<ModulePhase>& t);
};

// Minutes:seconds: split at every colon, the first two parts read as numbers (fractions allowed),
// further parts ignored ("1:30" is 90, "0:07.5" is 7.5). Nothing for a text without a colon, a part
// that is not a number, or a negative or endless value.
std::optional<float> parsePhaseTime(std::string_view text);
