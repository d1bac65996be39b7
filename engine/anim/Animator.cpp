/*
 * Runs a layered state machine over animation clips and poses a scene object from it. The public
 * methods first call ensureInit where they need run-time data, which binds the current controller
 * and rebuilds parameters, layers, behaviours and clip bindings if it has changed. evaluate then
 * advances each layer, starts or finishes transitions, blends the poses, and fires clip events and
 * update hooks at the end. Hooks may call back into this class, so code that runs after one checks
 * that the controller, and where needed the layer's generation, is still the same before it goes
 * on.
 */
#include "engine/anim/Animator.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {

template <> struct EnumTraits<AnimatorUpdateMode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, AnimatorUpdateMode>>& names() {
        static const std::vector<std::pair<const char*, AnimatorUpdateMode>> n = {
            {"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}};
        return n;
    }
};

namespace {
enum StateHook { kOnEnter, kOnUpdate, kOnExit };

// "Name", "Name:value": the one-argument form scene data uses for two values.
std::pair<std::string, std::string> splitArg(const std::string& arg) {
    // The split is at the last colon, so a name may contain colons itself: "a:b:3" gives "a:b" and
    // "3".
    auto colon = arg.rfind(':');
    if (colon == std::string::npos) return {arg, {}};
    return {arg.substr(0, colon), arg.substr(colon + 1)};
}
} // namespace

void Animator::lateUpdate() {
    const Time& t = world().time();
    evaluate(updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

// Returns whether a controller is bound. The usual call is one pointer comparison; a changed
// controller discards all parameter values and state progress and starts again from the defaults.
bool Animator::ensureInit() {
    if (controller.get() == bound_) return bound_ != nullptr;
    // keep_ holds the controller that bound_ points to, so replacing the public field does not by
    // itself pull it away from code that is still running.
    keep_ = controller;
    bound_ = controller.get();
    params_.clear();
    layers_.clear();
    behaviours_.clear();
    if (!bound_) {
        pose_.reset();
        clips_.clear();
        return false;
    }
    for (auto& p : bound_->parameters) {
        ParamValue v;
        v.f = p.defaultFloat, v.i = p.defaultInt, v.b = p.defaultBool;
        params_.push_back(v);
    }
    for (auto& l : bound_->layers) {
        LayerRun r;
        r.weight = l.weight;
        r.current.state = l.defaultState;
        // The enter hook of a default state is put off until the first evaluate, so binding the
        // controller from a getter or setter does not run hooks.
        r.current.enterPending = true;
        layers_.push_back(r);
        auto& perState = behaviours_.emplace_back();
        for (auto& s : l.states) {
            auto& list = perState.emplace_back();
            // Behaviours are cloned from the controller, which several Animators may share.
            for (auto& b : s.behaviours)
                list.push_back(b.clone());
        }
    }
    bindClips();
    return true;
}

// Builds a new pose set and binds the clip of each state. Parameters and state times are not
// touched, which is what lets rebind() look up scene objects again without restarting anything.
void Animator::bindClips() {
    pose_ = std::make_unique<PoseSet>(sceneObject());
    clips_.clear();
    if (!bound_) return;
    for (auto& l : bound_->layers) {
        auto& perState = clips_.emplace_back();
        // States without a clip get an empty entry, so that clips_ can be indexed by layer and
        // state like the controller.
        for (auto& s : l.states)
            perState.push_back(s.clip ? pose_->bindClip(*s.clip) : BoundClip{});
    }
    for (auto& why : pose_->unresolved())
        world().log().warningf("Animator on '{}': {}", sceneObject().path(), why);
}

void Animator::rebind() {
    if (ensureInit()) bindClips();
}

const AnimatorState& Animator::stateOf(int layer, int state) const {
    return bound_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

// A state speed of 2 with a speed parameter at 0.5 gives 1. The Animator's own speed is applied
// separately in advance().
float Animator::stateSpeed(const AnimatorState& s) const {
    float m = s.speedParameter >= 0 ? params_[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
    return s.speed * m;
}

// Describes a run as a value that stays usable after the layer moves on. A run without state gives
// a default info.
AnimatorStateInfo Animator::infoOf(int layer, const StateRun& run) const {
    AnimatorStateInfo info;
    if (!bound_ || run.state < 0) return info;
    const AnimatorState& s = stateOf(layer, run.state);
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.name = s.name;
    info.fullPath = s.fullPath;
    info.tag = s.tag;
    info.length = s.length();
    // Not wrapped: 1.25 in a looping state means a quarter into the second pass.
    info.normalizedTime = run.time / info.length;
    info.speed = s.speed;
    info.speedMultiplier =
        s.speedParameter >= 0 ? params_[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
    info.loop = s.clip && s.clip->loop;
    return info;
}

void Animator::callHooks(int layer, const StateRun& run, int which) {
    if (run.state < 0) return;
    // Copy: a hook may swap the controller.
    auto list = behaviours_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(run.state)];
    if (list.empty()) return;
    AnimatorStateInfo info = infoOf(layer, run);
    for (auto& b : list) {
        if (which == kOnEnter)
            b->onStateEnter(*this, info, layer);
        else if (which == kOnUpdate)
            b->onStateUpdate(*this, info, layer);
        else
            b->onStateExit(*this, info, layer);
    }
}

// Moves a run forward and keeps the old time in prevTime, so events and exit times can be judged
// over the interval just covered.
void Animator::advance(int layer, StateRun& run, float dt) {
    run.prevTime = run.time;
    // hold skips one step, so a state begun by play() is shown at its requested time before it
    // moves.
    if (run.hold) {
        run.hold = false;
        return;
    }
    run.time += dt * speed * stateSpeed(stateOf(layer, run.state));
    if (run.time < 0) run.time = 0; // backwards playback stops at the start
}

void Animator::collectEvents(int layer, StateRun& run) {
    const AnimatorState& s = stateOf(layer, run.state);
    if (s.clip) collectClipEvents(*s.clip, s.clip->loop, run.prevTime, run.time, run.entered, events_);
    // Cleared after use, so the flag marks just the first interval of a run.
    run.entered = false;
}

// All conditions must hold; a transition without conditions passes.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        const ParamValue& v = params_[static_cast<std::size_t>(c.parameter)];
        const bool isInt =
            bound_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Int;
        // Greater and Less work on floats for both number types, so an Int of 3 is greater than a
        // threshold of 2.5. Equals and NotEqual compare the integer with the rounded threshold,
        // where 2.6 counts as 3.
        const float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v.b;
            break;
        case ConditionMode::IfNot:
            ok = !v.b;
            break;
        case ConditionMode::Greater:
            ok = x > c.threshold;
            break;
        case ConditionMode::Less:
            ok = x < c.threshold;
            break;
        case ConditionMode::Equals:
            ok = v.i == static_cast<int>(std::lround(c.threshold));
            break;
        case ConditionMode::NotEqual:
            ok = v.i != static_cast<int>(std::lround(c.threshold));
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Exit times of 1 or more hold from that normalized time on; smaller ones hold on each pass over
// k + exitTime, so a looping state leaves at the end of a cycle, not in the middle of one.
bool Animator::exitTimeReached(const AnimatorTransition& t, const StateRun& run, const AnimatorState& s,
                               bool firstLook) const {
    const float len = s.length();
    const float now = run.time / len;
    if (t.exitTime >= 1.0f) return now >= t.exitTime;
    const float prev = run.prevTime / len;
    // k is the last pass whose mark has been reached. With exitTime 0.75, going from 0.7 to 0.8
    // gives k = 0 and mark 0.75, which is past 0.7, so it holds. From 0.8 to 0.9 the mark is still
    // 0.75 and it fails until 1.75 is crossed.
    const float k = std::floor(now - t.exitTime);
    if (k < 0) return false;
    const float mark = k + t.exitTime;
    // On a run's first interval a mark exactly at its start counts too; otherwise an exit time of
    // 0 would be missed at time 0.
    return mark > prev || (firstLook && mark >= prev);
}

// Leaves the current state for the transition's target: triggers are used up, the exit hook runs,
// the new run is stored and its enter hook runs.
void Animator::startTransition(int layer, int index) {
    const AnimatorLayer& def = bound_->layers[static_cast<std::size_t>(layer)];
    const AnimatorTransition& t = def.transitions[static_cast<std::size_t>(index)];
    // Triggers are cleared before the hooks, so one that a hook sets again survives for a later
    // transition.
    for (auto& c : t.conditions)
        if (bound_->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            params_[static_cast<std::size_t>(c.parameter)].b = false;
    LayerRun& r = layers_[static_cast<std::size_t>(layer)];
    const unsigned gen = r.generation;
    const AnimatorState& from = stateOf(layer, r.current.state);
    // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 second state
    // is 0.5 seconds.
    const float seconds = t.fixedDuration ? t.duration : t.duration * from.length();
    StateRun leaving = r.current;
    callHooks(layer, leaving, kOnExit);
    // The exit hook may have assigned another controller or called play(), which raises the
    // generation. Either one replaces this transition, so it is dropped.
    if (bound_ != controller.get() || layers_[static_cast<std::size_t>(layer)].generation != gen) return;
    StateRun next;
    next.state = t.to;
    next.time = next.prevTime = t.offset * stateOf(layer, t.to).length();
    // Looked up again after the hook instead of reusing r.
    LayerRun& r2 = layers_[static_cast<std::size_t>(layer)];
    if (seconds > 0) {
        r2.next = next;
        r2.transition = index;
        r2.elapsed = 0;
        r2.duration = seconds;
    } else {
        // Without a duration there is nothing to blend, and the target becomes current at once.
        r2.current = next;
        r2.transition = -1;
    }
    callHooks(layer, next, kOnEnter);
}

// Performs one animation step of dt seconds. A change of controller during a hook ends the step
// early, because the loops and references here belong to the old one.
void Animator::evaluate(float dt) {
    if (!ensureInit()) return;
    const AnimatorController* c = bound_;
    pose_->beginFrame();
    events_.clear();
    const int layerCount = static_cast<int>(layers_.size());
    for (int l = 0; l < layerCount && bound_ == c; ++l) {
        if (layers_[static_cast<std::size_t>(l)].current.enterPending) {
            layers_[static_cast<std::size_t>(l)].current.enterPending = false;
            callHooks(l, layers_[static_cast<std::size_t>(l)].current, kOnEnter);
            if (bound_ != c) break;
        }
        LayerRun& r = layers_[static_cast<std::size_t>(l)];
        // Read before collectEvents, which clears the flag that exitTimeReached needs.
        const bool firstLook = r.current.entered;
        advance(l, r.current, dt);
        collectEvents(l, r.current);
        if (r.transition >= 0) {
            advance(l, r.next, dt);
            collectEvents(l, r.next);
            // Uses the absolute speed, so a blend also finishes during backwards playback. At
            // speed 0 it stands still.
            r.elapsed += dt * std::fabs(speed);
            if (r.elapsed >= r.duration) {
                // The incoming run takes over with its time intact, so its clip goes on without a
                // jump.
                r.current = r.next;
                r.next = StateRun{};
                r.transition = -1;
            }
        } else {
            const AnimatorLayer& def = c->layers[static_cast<std::size_t>(l)];
            const AnimatorState& cur = stateOf(l, r.current.state);
            // Looked at just when no blend is running. The first match in the controller's order
            // wins, so that order is the priority.
            for (std::size_t i = 0; i < def.transitions.size(); ++i) {
                const AnimatorTransition& t = def.transitions[i];
                if (!t.anyState && t.from != r.current.state) continue;
                // Without this test an any-state transition whose conditions stay true would keep
                // restarting its own target.
                if (t.anyState && !t.canTransitionToSelf && t.to == r.current.state) continue;
                if (t.hasExitTime && !exitTimeReached(t, r.current, cur, firstLook)) continue;
                if (!conditionsHold(t)) continue;
                startTransition(l, static_cast<int>(i));
                break;
            }
            if (bound_ != c) break;
        }
        LayerRun& after = layers_[static_cast<std::size_t>(l)];
        pose_->beginLayer();
        // Share of the incoming state: 0.1 of 0.4 seconds gives 0.25, leaving 0.75 for the
        // outgoing one. It is 0 when no transition is running.
        const float w = after.transition >= 0 && after.duration > 0
                            ? std::min(after.elapsed / after.duration, 1.0f)
                            : 0.0f;
        auto sampleRun = [&](const StateRun& run, float weight) {
            if (run.state < 0) return;
            const BoundClip& b = clips_[static_cast<std::size_t>(l)][static_cast<std::size_t>(run.state)];
            // Run times grow without wrapping; localTime brings them into the clip by looping or
            // clamping.
            if (b.clip) pose_->sample(b, b.clip->localTime(run.time), weight);
        };
        sampleRun(after.current, 1.0f - w);
        if (after.transition >= 0) sampleRun(after.next, w);
        // The base layer ignores its stored weight and counts in full, as getLayerWeight also
        // reports.
        pose_->endLayer(l == 0 ? 1.0f : after.weight);
    }
    if (bound_ != c) return;
    pose_->apply();
    if (!events_.empty()) {
        std::vector<ClipEvent> fired;
        // Events fire from a separate list after the pose is applied, so a handler that gets back
        // into this Animator cannot change the list being walked.
        fired.swap(events_);
        fireClipEvents(sceneObject(), fired);
    }
    for (int l = 0; l < layerCount && bound_ == c; ++l) {
        // Copies, because the hooks below may change or rebuild layers_.
        StateRun cur = layers_[static_cast<std::size_t>(l)].current;
        StateRun next = layers_[static_cast<std::size_t>(l)].next;
        bool inTransition = layers_[static_cast<std::size_t>(l)].transition >= 0;
        callHooks(l, cur, kOnUpdate);
        if (inTransition && bound_ == c) callHooks(l, next, kOnUpdate);
    }
}

// A negative layer searches all layers and takes the first that has the state. A normalizedTime
// that is not finite counts as not given.
void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    if (!ensureInit()) return;
    int target = -1;
    for (int l = 0; l < layerCount() && target < 0; ++l)
        if (layer < 0 || layer == l) {
            target = bound_->layers[static_cast<std::size_t>(l)].findState(stateName);
            if (target >= 0) layer = l;
        }
    if (target < 0) {
        world().log().warningf("Animator on '{}': no state '{}'", sceneObject().path(), stateName);
        return;
    }
    const AnimatorController* c = bound_;
    LayerRun& r = layers_[static_cast<std::size_t>(layer)];
    // Tells an outer startTransition or play() on this layer, waiting for its hook to return, that
    // a newer request has taken over.
    const unsigned gen = ++r.generation;
    const float len = stateOf(layer, target).length();
    const bool timed = std::isfinite(normalizedTime);
    // During a transition the incoming state counts as the one playing. A default state whose
    // enter hook is still pending counts as never entered, so it gets no exit hook.
    StateRun playing = r.transition >= 0 ? r.next : r.current;
    const bool pending = r.current.enterPending && r.transition < 0;
    r.transition = -1;
    r.next = StateRun{};
    // The state is already playing: any blend is cut short and no hooks run. Without a time it
    // simply goes on; with 0.5 in a 2 second state it jumps to 1 second.
    if (playing.state == target && !pending) {
        r.current = playing;
        if (timed) {
            r.current.time = r.current.prevTime = normalizedTime * len;
            r.current.hold = true;
            r.current.entered = true;
        }
        return;
    }
    StateRun fresh;
    fresh.state = target;
    fresh.time = fresh.prevTime = timed ? normalizedTime * len : 0.0f;
    fresh.hold = true;
    r.current = fresh;
    if (!pending) callHooks(layer, playing, kOnExit);
    // If the exit hook played something else, that call has run its own hooks and this one must
    // not enter a state that has been replaced.
    if (bound_ != c || layers_[static_cast<std::size_t>(layer)].generation != gen) return;
    callHooks(layer, fresh, kOnEnter);
}

// Finds a parameter by name and type, or warns and returns null, on which setters do nothing and
// getters return false or 0. The pointer leads into params_, so it must not be kept across a
// change of controller.
Animator::ParamValue* Animator::param(std::string_view name, AnimatorParameterType type, const char* what) {
    if (!ensureInit()) return nullptr;
    int i = bound_->findParameter(name);
    if (i < 0) {
        world().log().warningf("Animator on '{}': parameter '{}' does not exist", sceneObject().path(), name);
        return nullptr;
    }
    auto actual = bound_->parameters[static_cast<std::size_t>(i)].type;
    // what is more than text for the warning: it also lets getBool read a trigger, while setBool
    // on a trigger is refused.
    bool fits =
        actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger &&
                           std::string_view(what) == "getBool");
    if (!fits) {
        world().log().warningf("Animator on '{}': {}: parameter '{}' has another type", sceneObject().path(),
                               what, name);
        return nullptr;
    }
    return &params_[static_cast<std::size_t>(i)];
}

void Animator::setTrigger(std::string_view name) {
    if (auto* p = param(name, AnimatorParameterType::Trigger, "setTrigger")) p->b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (auto* p = param(name, AnimatorParameterType::Trigger, "resetTrigger")) p->b = false;
}
void Animator::setBool(std::string_view name, bool value) {
    if (auto* p = param(name, AnimatorParameterType::Bool, "setBool")) p->b = value;
}
bool Animator::getBool(std::string_view name) {
    auto* p = param(name, AnimatorParameterType::Bool, "getBool");
    return p && p->b;
}
void Animator::setInteger(std::string_view name, int value) {
    if (auto* p = param(name, AnimatorParameterType::Int, "setInteger")) p->i = value;
}
int Animator::getInteger(std::string_view name) {
    auto* p = param(name, AnimatorParameterType::Int, "getInteger");
    return p ? p->i : 0;
}
void Animator::setFloat(std::string_view name, float value) {
    if (auto* p = param(name, AnimatorParameterType::Float, "setFloat")) p->f = value;
}
float Animator::getFloat(std::string_view name) {
    auto* p = param(name, AnimatorParameterType::Float, "getFloat");
    return p ? p->f : 0.0f;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) {
    if (!ensureInit() || layer < 0 || layer >= layerCount()) return {};
    return infoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) {
    if (!ensureInit() || layer < 0 || layer >= layerCount()) return {};
    const LayerRun& r = layers_[static_cast<std::size_t>(layer)];
    return r.transition >= 0 ? infoOf(layer, r.next) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) {
    if (!ensureInit() || layer < 0 || layer >= layerCount()) return false;
    return layers_[static_cast<std::size_t>(layer)].transition >= 0;
}

// Reads the public controller directly and needs no binding, which is why it can be const unlike
// the getters around it.
int Animator::getLayerIndex(std::string_view name) const {
    if (!controller) return -1;
    for (std::size_t i = 0; i < controller->layers.size(); ++i)
        if (controller->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::getLayerWeight(int layer) {
    if (!ensureInit() || layer < 0 || layer >= layerCount()) return 0;
    return layer == 0 ? 1.0f : layers_[static_cast<std::size_t>(layer)].weight;
}

// Layer 0 is left alone, since the base layer is applied at full weight. Other weights are limited
// to 0 to 1.
void Animator::setLayerWeight(int layer, float weight) {
    if (!ensureInit() || layer <= 0 || layer >= layerCount()) return;
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.base<Component>();
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("updateMode", &Animator::updateMode);
    t.op1<std::string>("SetTrigger", [](Animator& a, const std::string& n) { a.setTrigger(n); });
    t.op1<std::string>("ResetTrigger", [](Animator& a, const std::string& n) { a.resetTrigger(n); });
    // Two values in one argument: "Name" or "Name:true" sets true, "Name:false" sets false.
    t.op1<std::string>("SetBool", [](Animator& a, const std::string& arg) {
        auto [name, value] = splitArg(arg);
        if (value.empty() || value == "true")
            a.setBool(name, true);
        else if (value == "false")
            a.setBool(name, false);
        else
            a.world().log().warningf("Animator.SetBool: expected \"Name:true\" or \"Name:false\", got '{}'",
                                     arg);
    });
    // "Name:3" and "Name:0.5".
    t.op1<std::string>("SetInteger", [](Animator& a, const std::string& arg) {
        auto [name, value] = splitArg(arg);
        char* end = nullptr;
        long v = std::strtol(value.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "Name:3x" leaves end at "x" and is
        // refused. Empty text needs its own test, as end is then already at the terminator.
        if (value.empty() || *end)
            return a.world().log().warningf("Animator.SetInteger: expected \"Name:3\", got '{}'", arg);
        a.setInteger(name, static_cast<int>(v));
    });
    t.op1<std::string>("SetFloat", [](Animator& a, const std::string& arg) {
        auto [name, value] = splitArg(arg);
        char* end = nullptr;
        float v = std::strtof(value.c_str(), &end);
        if (value.empty() || *end)
            return a.world().log().warningf("Animator.SetFloat: expected \"Name:0.5\", got '{}'", arg);
        a.setFloat(name, v);
    });
    t.op1<std::string>("Play", [](Animator& a, const std::string& state) { a.play(state); });
    t.op("Rebind", &Animator::rebind);
}

} // namespace engine
