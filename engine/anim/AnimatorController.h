#pragma once
// The controller asset of an Animator: parameters, and layers of states (each playing a clip) with
// the transitions between them. Shared by every Animator that names it; run-time state lives in
// the Animator.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataSource;

// The short hash of a state, tag or path name (32-bit FNV-1a).
int animatorHash(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false; // bools and triggers
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    int parameter = -1;
    float threshold = 0;
};

struct AnimatorTransition {
    bool anyState = false;
    int from = -1; // state index when not anyState
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;              // normalized time of the source state
    float duration = 0;              // cross-fade length
    bool fixedDuration = false;      // duration in seconds, else in the source state's normalized time
    float offset = 0;                // normalized time the destination starts at
    bool canTransitionToSelf = true; // any-state transitions only
};

struct StateBehaviourPrototype {
    const StateBehaviourType* type = nullptr;
    std::shared_ptr<StateMachineBehaviour> instance;
    void* self = nullptr;
    // A fresh instance with this one's field values.
    std::shared_ptr<StateMachineBehaviour> clone() const;
};

struct AnimatorState {
    std::string name;
    std::string fullPath; // "Layer.State"
    std::string tag;
    int nameHash = 0, fullPathHash = 0, tagHash = 0;
    std::shared_ptr<AnimationClip> clip; // may be empty: the state only holds time
    float speed = 1;
    int speedParameter = -1; // a float parameter multiplying speed
    std::vector<StateBehaviourPrototype> behaviours;

    // Seconds of one pass: the clip's length, 1 for a state without clip.
    float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; // any-state ones are tried first, then in order
    int findState(std::string_view nameOrPath) const;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    int findParameter(std::string_view name) const;
};

// Reads a controller; clips named by path are read relative to path in source.
std::shared_ptr<AnimatorController> parseAnimatorController(const Json& j, const DataSource& source,
                                                            const std::string& path, ReadContext& ctx);

} // namespace engine
