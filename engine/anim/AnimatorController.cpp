/*
 * Turns a controller's JSON into an AnimatorController and keeps the registry of state behaviour
 * types that such files can name. parseAnimatorController reads the parameters first, then each
 * layer; a layer reads its states before its default state and transitions, because names are
 * resolved to indexes as soon as they are met. The read helpers share one convention: they report
 * into the ReadContext and return false, and the callers pass that failure up, so the first error
 * ends the parse with a null result. Behaviours named by a state become configured prototypes, and
 * clone() later makes separate instances from them.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/scene/DataSource.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

// 32-bit FNV-1a over the bytes of the name. The hash is case sensitive, and an empty name gives
// the starting value rather than 0, so 0 does not mean "no name" here.
int animatorHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // The bytes must be read as unsigned: where plain char is signed, a UTF-8 byte such as 0xC3
    // would be sign-extended and flip the upper 24 bits of h, giving another hash on that
    // platform.
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    // Hashes of 2^31 and above come out as negative ints, so compare them for equality only.
    return static_cast<int>(h);
}

namespace {
std::map<std::string, StateBehaviourType, std::less<>>& behaviourTypes() {
    // Built on the first call, so a registration that runs during static initialization in another
    // source file finds a constructed map whatever the initialization order.
    static std::map<std::string, StateBehaviourType, std::less<>> types;
    return types;
}
} // namespace

void detail::addStateBehaviourType(const std::string& name, StateBehaviourType type) {
    // Registering a name again replaces the entry in place: pointers already handed out by
    // findStateBehaviourType stay valid but then see the new type.
    behaviourTypes()[name] = std::move(type);
}

// Returns null for an unregistered name. The pointer goes into a std::map node, which later
// insertions do not move, so a prototype can keep it.
const StateBehaviourType* findStateBehaviourType(const std::string& name) {
    auto it = behaviourTypes().find(name);
    return it == behaviourTypes().end() ? nullptr : &it->second;
}

// Makes a new object of the registered type and copies the prototype's registered fields into it.
// Members that are not registered keep whatever make() gave them, so state that clones must
// inherit has to be a registered field.
std::shared_ptr<StateMachineBehaviour> StateBehaviourPrototype::clone() const {
    // Not a structured binding: clang (the fuzz build) does not let lambdas capture one.
    auto madeAndTarget = type->make();
    auto& made = madeAndTarget.first;
    void* target = madeAndTarget.second;
    CopyContext copy;
    // Fields are reached through the registered type; owners inside target sit at the same offsets.
    TypeRegistry::instance().forEachField(*type->info, target, [&](const FieldInfo& f, void* owner) {
        // The owner is the object that directly holds the field, which may be nested in target. If
        // it sits 24 bytes into target, the source value is read 24 bytes into self. This relies
        // on both objects having the same type, which holds because self also came from this
        // type's make().
        auto offset = static_cast<char*>(owner) - static_cast<char*>(target);
        f.copy(owner, static_cast<const char*>(self) + offset, copy);
    });
    return made;
}

// Linear search that returns the first match, or -1. It accepts the short name or "Layer.State",
// so file references may use either form.
int AnimatorLayer::findState(std::string_view nameOrPath) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == nameOrPath || states[i].fullPath == nameOrPath) return static_cast<int>(i);
    return -1;
}

// Returns the parameter's index or -1. Conditions and speed parameters store this index, so the
// order of the list must not change once layers have been read.
int AnimatorController::findParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

using At = ReadScope;

// A missing optional key counts as success and leaves out untouched, so the caller's default
// survives. False means an error has been reported and the caller should stop.
bool getString(const Json& j, const char* key, std::string& out, ReadContext& ctx, bool required) {
    if (!j.contains(key)) {
        if (required) ctx.error(std::string(key) + ": required");
        return !required;
    }
    // The comma operator reports the error and then yields false as the return value; the same
    // idiom is used throughout the parser, with nullptr where a pointer is returned.
    if (!j[key].is_string()) return ctx.error(std::string(key) + ": expected a string"), false;
    out = j[key].get<std::string>();
    return true;
}

// Accepts whole and fractional JSON numbers, and leaves out at its default when the key is
// missing. It checks no range, so callers with limits test the value themselves.
bool getNumber(const Json& j, const char* key, float& out, ReadContext& ctx) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) return ctx.error(std::string(key) + ": expected a number"), false;
    out = j[key].get<float>();
    return true;
}

bool getBool(const Json& j, const char* key, bool& out, ReadContext& ctx) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return ctx.error(std::string(key) + ": expected a bool"), false;
    out = j[key].get<bool>();
    return true;
}

bool readParameter(const Json& j, AnimatorParameter& p, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected an object"), false;
    if (reportUnknownKeys(j, {"name", "type", "default"}, ctx)) return false;
    std::string type;
    if (!getString(j, "name", p.name, ctx, true) || !getString(j, "type", type, ctx, true)) return false;
    bool hasDefault = j.contains("default");
    // Stays null without a default, so each branch below checks and reads the value only when
    // there is one, and the parameter otherwise keeps its initial value.
    const Json* d = hasDefault ? &j["default"] : nullptr;
    if (type == "float") {
        p.type = AnimatorParameterType::Float;
        if (d && !d->is_number()) return ctx.error("default: expected a number"), false;
        if (d) p.defaultFloat = d->get<float>();
    } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        // The JSON library goes by how the number is written: 2 is accepted, while 2.0 is stored
        // as a floating-point value and rejected.
        if (d && !d->is_number_integer()) return ctx.error("default: expected a whole number"), false;
        if (d) p.defaultInt = d->get<int>();
    } else if (type == "bool" || type == "trigger") {
        // Triggers share the bool default, so a file can have a trigger start out set.
        p.type = type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
        if (d && !d->is_boolean()) return ctx.error("default: expected a bool"), false;
        if (d) p.defaultBool = d->get<bool>();
    } else
        return ctx.error("type: expected \"float\", \"int\", \"bool\" or \"trigger\""), false;
    return true;
}

// Resolves the parameter name to an index and checks that the mode suits its type. The
// controller's parameters must therefore be complete before any layer is read.
bool readCondition(const Json& j, const AnimatorController& c, AnimatorCondition& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected an object"), false;
    if (reportUnknownKeys(j, {"param", "mode", "threshold"}, ctx)) return false;
    std::string param, mode;
    if (!getString(j, "param", param, ctx, true) || !getString(j, "mode", mode, ctx, true)) return false;
    out.parameter = c.findParameter(param);
    if (out.parameter < 0) return ctx.error("unknown parameter '" + param + "'"), false;
    auto type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
    const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
        {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
        {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
    auto it = std::find_if(std::begin(modes), std::end(modes), [&](auto& m) { return mode == m.first; });
    if (it == std::end(modes)) return ctx.error("mode: unknown '" + mode + "'"), false;
    out.mode = it->second;
    // If and IfNot need a bool or trigger, Greater and Less an int or float, Equals and NotEqual
    // an int. "Equals" on a float parameter is therefore an error, as exact comparison of floats
    // is unreliable.
    bool fits = false;
    switch (out.mode) {
    case ConditionMode::If:
    case ConditionMode::IfNot:
        fits = boolish;
        break;
    case ConditionMode::Greater:
    case ConditionMode::Less:
        fits = !boolish;
        break;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual:
        fits = type == AnimatorParameterType::Int;
        break;
    }
    if (!fits) return ctx.error("mode '" + mode + "' does not apply to parameter '" + param + "'"), false;
    // Numeric parameters must state what they are compared with. For a bool or trigger the
    // threshold may be left out, but if present it must still be a number.
    if (!boolish && !j.contains("threshold")) return ctx.error("threshold: required"), false;
    return getNumber(j, "threshold", out.threshold, ctx);
}

// Builds the prototype object that clone() copies from: the type comes from the registry, and the
// remaining keys are read into its registered fields.
bool readBehaviour(const Json& j, StateBehaviourPrototype& out, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        return ctx.error("a behaviour is {\"type\": \"RegisteredName\", fields...}"), false;
    std::string name = j["type"].get<std::string>();
    out.type = findStateBehaviourType(name);
    if (!out.type) return ctx.error("unknown state behaviour '" + name + "'"), false;
    auto [made, self] = out.type->make();
    // instance holds the shared ownership, while self is the raw address that field access works
    // from, so the two must be kept together.
    out.instance = made;
    out.self = self;
    Json fields = j;
    // The key selects the type and is not a field; left in, the strict read below would see it as
    // an unknown key. A behaviour therefore cannot have a field named "type" set from the file.
    fields.erase("type");
    // A separate context allows strict keys here without changing the caller's setting. Only its
    // first error is passed on, reported through ctx at the current position.
    ReadContext inner;
    inner.strictKeys = true;
    if (!readFields(*out.type->info, self, fields, inner)) return ctx.error(inner.errors().front()), false;
    return true;
}

// Fills one state. Only the name is required: a state may have no clip, tag, speed parameter or
// behaviours.
bool readState(const Json& j, const AnimatorController& c, const std::string& layerName,
               const DataSource& source, const std::string& path, AnimatorState& s, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected an object"), false;
    if (reportUnknownKeys(j, {"name", "clip", "speed", "speedParameter", "tag", "behaviours"}, ctx))
        return false;
    std::string speedParam;
    if (!getString(j, "name", s.name, ctx, true) || !getString(j, "tag", s.tag, ctx, false) ||
        !getNumber(j, "speed", s.speed, ctx) || !getString(j, "speedParameter", speedParam, ctx, false))
        return false;
    // State "Run" in layer "Base" gets the path "Base.Run". The hashes are taken here, once both
    // strings are final, and must be recomputed if either changes.
    s.fullPath = layerName + "." + s.name;
    s.nameHash = animatorHash(s.name);
    s.fullPathHash = animatorHash(s.fullPath);
    s.tagHash = animatorHash(s.tag);
    if (!speedParam.empty()) {
        s.speedParameter = c.findParameter(speedParam);
        // The index test must come first: short-circuiting keeps -1 from being used as an index
        // into parameters.
        if (s.speedParameter < 0 ||
            c.parameters[static_cast<std::size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
            return ctx.error("speedParameter: no float parameter '" + speedParam + "'"), false;
    }
    if (j.contains("clip")) {
        At at(ctx, "clip");
        s.clip = readClipReference(j["clip"], source, path, ctx);
        if (!s.clip) return false;
        // A clip that arrives without a name takes the state's name.
        if (s.clip->name.empty()) s.clip->name = s.name;
    }
    if (j.contains("behaviours")) {
        At at(ctx, "behaviours");
        if (!j["behaviours"].is_array()) return ctx.error("expected a list"), false;
        for (std::size_t i = 0; i < j["behaviours"].size(); ++i) {
            At item(ctx, std::to_string(i));
            StateBehaviourPrototype b;
            if (!readBehaviour(j["behaviours"][i], b, ctx)) return false;
            s.behaviours.push_back(std::move(b));
        }
    }
    return true;
}

// Reads one transition, turning state names into indexes within this layer. All of the layer's
// states must already be there, and a transition cannot lead into another layer.
bool readTransition(const Json& j, const AnimatorController& c, const AnimatorLayer& layer,
                    AnimatorTransition& t, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected an object"), false;
    if (reportUnknownKeys(j,
                          {"from", "anyState", "to", "conditions", "hasExitTime", "exitTime", "duration",
                           "fixedDuration", "offset", "canTransitionToSelf"},
                          ctx))
        return false;
    if (!getBool(j, "anyState", t.anyState, ctx)) return false;
    std::string from, to;
    if (!getString(j, "to", to, ctx, true)) return false;
    // Equal values mean both or neither were given: anyState true with a "from" is an error, and
    // so is anyState false without one. An explicit "anyState": false together with "from" is
    // fine.
    if (t.anyState == j.contains("from"))
        return ctx.error("a transition has either \"from\" or \"anyState\": true"), false;
    if (!t.anyState) {
        if (!getString(j, "from", from, ctx, true)) return false;
        t.from = layer.findState(from);
        if (t.from < 0) return ctx.error("from: unknown state '" + from + "'"), false;
    }
    t.to = layer.findState(to);
    if (t.to < 0) return ctx.error("to: unknown state '" + to + "'"), false;
    if (!getBool(j, "hasExitTime", t.hasExitTime, ctx) || !getNumber(j, "exitTime", t.exitTime, ctx) ||
        !getNumber(j, "duration", t.duration, ctx) || !getBool(j, "fixedDuration", t.fixedDuration, ctx) ||
        !getNumber(j, "offset", t.offset, ctx) ||
        !getBool(j, "canTransitionToSelf", t.canTransitionToSelf, ctx))
        return false;
    // getNumber lets any sign through, so the two values that may not be negative are checked
    // here; offset is not restricted.
    if (t.duration < 0) return ctx.error("duration: expected >= 0"), false;
    if (t.exitTime < 0) return ctx.error("exitTime: expected >= 0"), false;
    if (j.contains("conditions")) {
        At at(ctx, "conditions");
        if (!j["conditions"].is_array()) return ctx.error("expected a list"), false;
        for (std::size_t i = 0; i < j["conditions"].size(); ++i) {
            At item(ctx, std::to_string(i));
            AnimatorCondition cond;
            if (!readCondition(j["conditions"][i], c, cond, ctx)) return false;
            t.conditions.push_back(cond);
        }
    }
    // With neither, nothing in the file would say when the transition may fire.
    if (t.conditions.empty() && !t.hasExitTime)
        return ctx.error("a transition needs conditions or an exit time"), false;
    return true;
}

bool readLayer(const Json& j, const AnimatorController& c, const DataSource& source, const std::string& path,
               AnimatorLayer& layer, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected an object"), false;
    if (reportUnknownKeys(j, {"name", "weight", "defaultState", "states", "transitions"}, ctx)) return false;
    std::string def;
    if (!getString(j, "name", layer.name, ctx, true) || !getNumber(j, "weight", layer.weight, ctx) ||
        !getString(j, "defaultState", def, ctx, false))
        return false;
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return ctx.error("states: expected a list of at least one state"), false;
    for (std::size_t i = 0; i < j["states"].size(); ++i) {
        At at(ctx, "states/" + std::to_string(i));
        AnimatorState s;
        if (!readState(j["states"][i], c, layer.name, source, path, s, ctx)) return false;
        // s is not in the list yet, so it is compared with earlier states only. Full paths count
        // too: in layer "Base", a state named "Base.Run" after "Run" is rejected, since that text
        // would already find the first one.
        if (layer.findState(s.name) >= 0) return ctx.error("duplicate state '" + s.name + "'"), false;
        layer.states.push_back(std::move(s));
    }
    // Without the key, defaultState keeps the value the layer was created with.
    if (!def.empty()) {
        layer.defaultState = layer.findState(def);
        if (layer.defaultState < 0) return ctx.error("defaultState: unknown state '" + def + "'"), false;
    }
    // List order matters, as the partition below keeps it within each group: own A, any B, own C,
    // any D ends up as B, D, A, C. A transition's index is final only after that step.
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return ctx.error("transitions: expected a list"), false;
        for (std::size_t i = 0; i < j["transitions"].size(); ++i) {
            At at(ctx, "transitions/" + std::to_string(i));
            AnimatorTransition t;
            if (!readTransition(j["transitions"][i], c, layer, t, ctx)) return false;
            layer.transitions.push_back(std::move(t));
        }
    }
    // Any-state transitions are tried before the current state's own.
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const AnimatorTransition& t) { return t.anyState; });
    return true;
}

} // namespace

// Returns the finished controller, or null after the first error, in which case the partly filled
// one is dropped. path supplies the fallback name and is handed on for resolving clip references.
std::shared_ptr<AnimatorController> parseAnimatorController(const Json& j, const DataSource& source,
                                                            const std::string& path, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("a controller is an object"), nullptr;
    if (reportUnknownKeys(j, {"name", "parameters", "layers"}, ctx)) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    // Set before the "name" key is read, so the name taken from the path remains when the key is
    // missing.
    c->name = clipNameFromPath(path);
    if (!getString(j, "name", c->name, ctx, false)) return nullptr;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return ctx.error("parameters: expected a list"), nullptr;
        for (std::size_t i = 0; i < j["parameters"].size(); ++i) {
            At at(ctx, "parameters/" + std::to_string(i));
            AnimatorParameter p;
            if (!readParameter(j["parameters"][i], p, ctx)) return nullptr;
            // Checked before adding, so that the parameter does not match itself. Names must be
            // unique because lookups return the first match.
            if (c->findParameter(p.name) >= 0)
                return ctx.error("duplicate parameter '" + p.name + "'"), nullptr;
            c->parameters.push_back(std::move(p));
        }
    }
    // An empty list is refused too, which guarantees that front() below has a layer to refer to.
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return ctx.error("layers: expected a list of at least one layer"), nullptr;
    for (std::size_t i = 0; i < j["layers"].size(); ++i) {
        At at(ctx, "layers/" + std::to_string(i));
        AnimatorLayer layer;
        if (!readLayer(j["layers"][i], *c, source, path, layer, ctx)) return nullptr;
        c->layers.push_back(std::move(layer));
    }
    // Overrides whatever the file says: a first layer with weight 0.3 still ends up at 1.
    c->layers.front().weight = 1; // the base layer always counts fully
    return c;
}

} // namespace engine
