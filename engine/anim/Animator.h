#pragma once
// Plays a controller asset on its object: parameters drive transitions between states, each state
// plays a clip, layers stack by weight. Evaluated in lateUpdate, so parameters set in update and in
// routines take effect the same frame; clip events and state behaviours fire during it.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseSet.h"
#include "engine/core/Component.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    std::string name;
    std::string fullPath; // "Layer.State"
    std::string tag;
    float normalizedTime = 0;  // passes so far: exceeds 1 after the first (looping or not)
    float length = 0;          // seconds of one pass
    float speed = 1;           // the state's speed
    float speedMultiplier = 1; // its speed parameter's value (1 without one)
    bool loop = false;
    bool isName(std::string_view n) const { return !name.empty() && (n == name || n == fullPath); }
    bool isTag(std::string_view t) const { return t == tag; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    static constexpr float kCurrentTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> controller;
    float speed = 1; // negative plays backwards, stopping at a state's start
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Switches to a state at once (short name or "Layer.State"; layer -1 searches every layer).
    // The next evaluation shows normalizedTime before advancing; kCurrentTime keeps the time when
    // the state is already playing, else starts at 0.
    void play(std::string_view stateName, int layer = -1, float normalizedTime = kCurrentTime);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name);
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name);
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name);

    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer);
    // This animator's own copies of its state behaviours of type T, layer by layer, state by state.
    template <class T> std::vector<T*> getBehaviours() const {
        std::vector<T*> out;
        for (auto& layer : behaviours_)
            for (auto& state : layer)
                for (auto& b : state)
                    if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }
    AnimatorStateInfo getNextAnimatorStateInfo(int layer); // empty outside transitions
    bool isInTransition(int layer);
    int layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }
    int getLayerIndex(std::string_view name) const;
    float getLayerWeight(int layer);
    void setLayerWeight(int layer, float weight);
    // Resolves the clips' object paths and fields again (after the hierarchy changed).
    void rebind();

    // Advances by dt seconds (before speed) and applies the pose; lateUpdate calls it.
    void evaluate(float dt);

    static void describe(TypeBuilder<Animator>& t);

protected:
    void lateUpdate() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct StateRun {
        int state = -1;
        float time = 0;            // seconds along the state, speed applied; never below 0
        float prevTime = 0;        // before the last advance
        bool entered = true;       // not evaluated since entering: its start time counts for events
        bool hold = false;         // play(): the next evaluation does not advance
        bool enterPending = false; // the default state: enter hooks run at the first evaluation
    };
    struct LayerRun {
        StateRun current, next;
        int transition = -1; // while cross-fading
        float elapsed = 0, duration = 0;
        float weight = 1;
        unsigned generation = 0; // bumped by play(), so a hook that calls play() wins
    };

    bool ensureInit();
    void bindClips();
    ParamValue* param(std::string_view name, AnimatorParameterType type, const char* what);
    const AnimatorState& stateOf(int layer, int state) const;
    float stateSpeed(const AnimatorState& s) const;
    AnimatorStateInfo infoOf(int layer, const StateRun& run) const;
    void advance(int layer, StateRun& run, float dt);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, const StateRun& run, const AnimatorState& s,
                         bool firstLook) const;
    void startTransition(int layer, int transition);
    void callHooks(int layer, const StateRun& run, int which);
    void collectEvents(int layer, StateRun& run);

    const AnimatorController* bound_ = nullptr;
    std::shared_ptr<AnimatorController> keep_; // the bound controller stays alive while bound
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<std::vector<BoundClip>> clips_; // [layer][state]
    std::vector<std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>>>
        behaviours_; // [layer][state]
    std::unique_ptr<PoseSet> pose_;
    std::vector<ClipEvent> events_;
};

} // namespace engine
