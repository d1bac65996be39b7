/*
 * Turns the JSON form of an animation clip into curves and events, and evaluates those curves at a
 * time. parseAnimationClip checks the top-level fields and passes each curve and event to a
 * reader, which records problems in the ReadContext under the entry's path. A clip with an error
 * is rejected as a whole, so callers get either a fully checked clip or null. Curve readers work
 * in order: the property is settled first, because it decides the number of values per key and the
 * default interpolation.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/ValueTraits.h"
#include "engine/data/JsonRecord.h"
#include "engine/scene/DataSource.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

// Writes dims numbers to out, which must have room for them. A curve without keys leaves out
// untouched.
void AnimationCurve::evaluate(float t, float* out) const {
    const std::size_t n = times.size();
    if (n == 0) return;
    if (n == 1 || t <= times.front()) {
        for (int d = 0; d < dims; ++d)
            out[d] = values[d];
        return;
    }
    if (t >= times.back()) {
        const float* v = &values[(n - 1) * dims];
        for (int d = 0; d < dims; ++d)
            out[d] = v[d];
        return;
    }
    // Finds the last key at or before t. With times 0, 1, 1, 2 and t = 1, upper_bound gives index
    // 3 and i is 2, so of two keys at the same time the later one counts and the value jumps
    // there.
    std::size_t i =
        static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    const float* a = &values[i * dims];
    const float* b = &values[(i + 1) * dims];
    const float span = times[i + 1] - times[i];
    const float s = span > 0 ? (t - times[i]) / span : 1.0f;
    switch (modes[i]) {
    case Interpolation::Constant:
        for (int d = 0; d < dims; ++d)
            out[d] = a[d];
        break;
    case Interpolation::Linear:
        for (int d = 0; d < dims; ++d)
            out[d] = a[d] + (b[d] - a[d]) * s;
        break;
    case Interpolation::Cubic: {
        // Hermite weights: h00 and h01 blend the two values, h10 and h11 the slopes. Slopes are
        // per second, so they are multiplied by span to fit s, which runs from 0 to 1. Halfway, at
        // s = 0.5, the weights are 0.5, 0.125, 0.5 and -0.125.
        const float s2 = s * s, s3 = s2 * s;
        const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
        const float* m0 = &outSlopes[i * dims];
        const float* m1 = &inSlopes[(i + 1) * dims];
        for (int d = 0; d < dims; ++d)
            out[d] = h00 * a[d] + h10 * span * m0[d] + h01 * b[d] + h11 * span * m1[d];
        break;
    }
    }
}

// A clip without length stays at 0, which also keeps fmod from dividing by zero.
float AnimationClip::localTime(float time) const {
    if (length <= 0) return 0;
    if (loop) {
        // fmod keeps the sign of its first argument: time -0.5 in a clip of length 2 gives -0.5,
        // which is moved to 1.5. A time equal to the length wraps to 0.
        float t = std::fmod(time, length);
        return t < 0 ? t + length : t;
    }
    return std::clamp(time, 0.0f, length);
}

std::string clipNameFromPath(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find('.');
    // A name that starts with a dot is kept whole, as cutting at that dot would leave it empty.
    return dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

// On failure out keeps its value, the error goes to ctx and the result is false. The comma
// expressions in these readers do both in one return.
bool readInterpolation(const Json& j, Interpolation& out, ReadContext& ctx) {
    if (j == "linear")
        out = Interpolation::Linear;
    else if (j == "constant")
        out = Interpolation::Constant;
    else if (j == "cubic")
        out = Interpolation::Cubic;
    else
        return ctx.error("expected \"linear\", \"constant\" or \"cubic\""), false;
    return true;
}

// A key value: a number, a bool (0 or 1) or a list of 2 to 4 numbers.
bool readKeyValue(const Json& j, std::vector<float>& out, ReadContext& ctx) {
    out.clear();
    if (j.is_boolean())
        out.push_back(j.get<bool>() ? 1.0f : 0.0f);
    else if (j.is_number())
        out.push_back(j.get<float>());
    else if (j.is_array() && j.size() >= 2 && j.size() <= 4) {
        for (auto& x : j) {
            if (!x.is_number()) return ctx.error("expected numbers"), false;
            out.push_back(x.get<float>());
        }
    } else
        return ctx.error("expected a number, a bool or a list of 2 to 4 numbers"), false;
    return true;
}

// Reports each unknown key before failing, so that several misspellings show up in one run.
// Callers must have checked that j is an object, because key() throws on iterators of other JSON
// values.
bool checkKeys(const Json& j, std::initializer_list<const char*> known, ReadContext& ctx) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
            ctx.error("unknown key '" + it.key() + "'");
            ok = false;
        }
    return ok;
}

// Fills the binding and proves that the named type and field exist. expectedDims and isStep rely
// on this and dereference their lookups without a test.
bool readProperty(const Json& c, CurveBinding& b, ReadContext& ctx) {
    if (c.contains("path")) {
        if (!c["path"].is_string()) return ctx.error("path: expected a string"), false;
        b.path = c["path"].get<std::string>();
    }
    if (c.contains("type")) {
        if (!c["type"].is_string()) return ctx.error("type: expected a type name"), false;
        b.typeName = c["type"].get<std::string>();
        const TypeInfo* t = TypeRegistry::instance().find(b.typeName);
        if (!t || t->kind != TypeKind::Component)
            return ctx.error("unknown component type '" + b.typeName + "'"), false;
    }
    if (!c.contains("property") || !c["property"].is_string())
        return ctx.error("property: expected a name"), false;
    std::string p = c["property"].get<std::string>();
    // The material names are tested before the type, since a material curve may carry a type too.
    // For other names a given type decides: "active" with a type means a field of that component,
    // and without one the object's active state.
    if (p == "materialColor")
        b.property = CurveProperty::MaterialColor;
    else if (p == "materialAlpha")
        b.property = CurveProperty::MaterialAlpha;
    else if (!b.typeName.empty()) {
        b.property = CurveProperty::Field;
        b.fieldName = p;
        const TypeInfo* t = TypeRegistry::instance().find(b.typeName);
        auto f = TypeRegistry::instance().findField(*t, nullptr, p);
        if (!f) return ctx.error("unknown field '" + p + "' of " + b.typeName), false;
        // A field can be animated if it is made of floats or has a bool setter; others, such as
        // strings, have no way to take a curve's numbers.
        if (!f.field->floatCount && !f.field->setBool)
            return ctx.error("field '" + p + "' of " + b.typeName +
                             " is not a float, vector, colour or bool"),
                   false;
    } else if (p == "localPosition")
        b.property = CurveProperty::LocalPosition;
    else if (p == "localScale")
        b.property = CurveProperty::LocalScale;
    else if (p == "localRotation")
        b.property = CurveProperty::LocalRotation;
    else if (p == "localEulerAngles")
        b.property = CurveProperty::LocalRotation, b.euler = true;
    else if (p == "active")
        b.property = CurveProperty::Active;
    else
        return ctx.error("unknown property '" + p + "' (a field needs \"type\")"), false;
    return true;
}

// Numbers each key must have. Just for rotations does the first key have a say.
int expectedDims(const CurveBinding& b, int firstKeyDims) {
    switch (b.property) {
    case CurveProperty::LocalPosition:
    case CurveProperty::LocalScale:
        return 3;
    case CurveProperty::LocalRotation:
        // Three numbers in the first key mean angles; any other count asks for a quaternion, so a
        // first key of two numbers is reported as needing 4.
        return b.euler ? 3 : (firstKeyDims == 3 ? 3 : 4);
    case CurveProperty::Active:
    case CurveProperty::MaterialAlpha:
        return 1;
    case CurveProperty::MaterialColor:
        return 4;
    case CurveProperty::Field: {
        const TypeInfo* t = TypeRegistry::instance().find(b.typeName);
        auto f = TypeRegistry::instance().findField(*t, nullptr, b.fieldName);
        return f.field->floatCount ? f.field->floatCount : 1;
    }
    }
    return 1;
}

// True for on/off targets, where values between 0 and 1 have no meaning. It sets the default
// interpolation, which the file can still override.
bool isStep(const CurveBinding& b) {
    if (b.property == CurveProperty::Active) return true;
    if (b.property != CurveProperty::Field) return false;
    auto f =
        TypeRegistry::instance().findField(*TypeRegistry::instance().find(b.typeName), nullptr, b.fieldName);
    return f.field->floatCount == 0;
}

// Reads the binding, then the keys, then derives what the keys left out. out may be partly filled
// when the result is false, so the caller has to discard it.
bool readCurve(const Json& c, ClipCurve& out, ReadContext& ctx) {
    if (!c.is_object()) return ctx.error("expected an object"), false;
    if (!checkKeys(c, {"path", "type", "property", "interpolation", "keys"}, ctx)) return false;
    if (!readProperty(c, out.binding, ctx)) return false;
    Interpolation mode = isStep(out.binding) ? Interpolation::Constant : Interpolation::Linear;
    if (c.contains("interpolation")) {
        ctx.push("interpolation");
        bool ok = readInterpolation(c["interpolation"], mode, ctx);
        ctx.pop();
        if (!ok) return false;
    }
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        return ctx.error("keys: expected a list of {\"t\", \"v\"}"), false;
    AnimationCurve& curve = out.curve;
    const Json& keys = c["keys"];
    std::vector<float> v;
    // Remember which slopes the file gave, one entry per key, so that the pass after the loop
    // replaces the others alone.
    std::vector<bool> hasIn, hasOut;
    bool ok = true;
    for (std::size_t i = 0; i < keys.size() && ok; ++i) {
        const Json& k = keys[i];
        // Each push is matched by the pop at the end of the loop body, also for a bad key, so
        // later errors carry the right path.
        ctx.push("keys/" + std::to_string(i));
        if (!k.is_object() || !k.contains("t") || !k["t"].is_number() || !k.contains("v")) {
            ctx.error("a key is {\"t\": seconds, \"v\": value}");
            ok = false;
        } else if (checkKeys(k, {"t", "v", "in", "out", "interp"}, ctx) && readKeyValue(k["v"], v, ctx)) {
            // The first key fixes the count and the rest are held to it, which keeps values an
            // even array of dims numbers per key.
            if (i == 0) curve.dims = expectedDims(out.binding, static_cast<int>(v.size()));
            // Times may repeat, which makes a jump, but may not go back: evaluate does a binary
            // search over them.
            float t = k["t"].get<float>();
            if (static_cast<int>(v.size()) != curve.dims) {
                ctx.error("expected " + std::to_string(curve.dims) + " numbers");
                ok = false;
            } else if (t < 0 || (!curve.times.empty() && t < curve.times.back())) {
                ctx.error("key times must be >= 0 and in order");
                ok = false;
            } else {
                curve.times.push_back(t);
                curve.values.insert(curve.values.end(), v.begin(), v.end());
                // A key's own "interp" overrides the curve's mode for the segment that starts at
                // that key.
                Interpolation m = mode;
                if (k.contains("interp")) {
                    ctx.push("interp");
                    ok = readInterpolation(k["interp"], m, ctx);
                    ctx.pop();
                }
                curve.modes.push_back(m);
                for (const char* side : {"in", "out"}) {
                    auto& slopes = side[0] == 'i' ? curve.inSlopes : curve.outSlopes;
                    (side[0] == 'i' ? hasIn : hasOut).push_back(k.contains(side));
                    // Missing slopes are stored as zeros to hold their place, since the slope
                    // arrays are indexed by key just like values.
                    std::vector<float> s(curve.dims, 0.0f);
                    if (k.contains(side)) {
                        ctx.push(side);
                        if (!readKeyValue(k[side], s, ctx)) {
                            ok = false;
                        } else if (static_cast<int>(s.size()) != curve.dims) {
                            ctx.error("expected " + std::to_string(curve.dims) + " numbers");
                            ok = false;
                        }
                        ctx.pop();
                        // readKeyValue may have left a different count in s. Resizing keeps the
                        // arrays in step even though the curve is about to be rejected.
                        s.resize(curve.dims, 0.0f);
                    }
                    slopes.insert(slopes.end(), s.begin(), s.end());
                }
            }
        } else
            ok = false;
        ctx.pop();
    }
    if (!ok) return false;
    const int d = curve.dims;
    const std::size_t n = curve.keyCount();
    // Cubic keys without slopes take the slope through their neighbours (flat at the ends).
    for (std::size_t i = 0; i < n; ++i)
        for (int x = 0; x < d; ++x) {
            // For times 0, 1, 3 and values 0, 2, 6 the middle key gets (6 - 0) / (3 - 0) = 2. The
            // time test avoids a division by zero when the neighbours share one time.
            float slope = 0;
            if (i > 0 && i + 1 < n && curve.times[i + 1] > curve.times[i - 1])
                slope = (curve.values[(i + 1) * d + x] - curve.values[(i - 1) * d + x]) /
                        (curve.times[i + 1] - curve.times[i - 1]);
            if (!hasIn[i]) curve.inSlopes[i * d + x] = slope;
            if (!hasOut[i]) curve.outSlopes[i * d + x] = slope;
        }
    // Quaternion keys: keep neighbours in one hemisphere so interpolation takes the short way.
    if (out.binding.property == CurveProperty::LocalRotation && d == 4)
        for (std::size_t i = 1; i < n; ++i) {
            float dot = 0;
            for (int x = 0; x < 4; ++x)
                dot += curve.values[(i - 1) * 4 + x] * curve.values[i * 4 + x];
            // q and -q are the same rotation. The comparison is with the neighbour after its own
            // possible flip, so one change of sign carries on down the curve.
            if (dot < 0)
                for (int x = 0; x < 4; ++x)
                    curve.values[i * 4 + x] = -curve.values[i * 4 + x];
        }
    // "localRotation" with three numbers per key is treated just like "localEulerAngles". This has
    // to wait until the keys have shown their size.
    if (out.binding.property == CurveProperty::LocalRotation && d == 3) out.binding.euler = true;
    return true;
}

// Checks one event and copies it to out. An event without "arg" leaves out.arg empty, which is how
// a call without argument is told apart.
bool readEvent(const Json& e, ClipEvent& out, ReadContext& ctx) {
    if (!e.is_object()) return ctx.error("expected an object"), false;
    if (!checkKeys(e, {"time", "function", "arg"}, ctx)) return false;
    if (!e.contains("time") || !e["time"].is_number() || e["time"].get<float>() < 0)
        return ctx.error("time: expected seconds >= 0"), false;
    if (!e.contains("function") || !e["function"].is_string() || e["function"].get<std::string>().empty())
        return ctx.error("function: expected an operation name"), false;
    out.time = e["time"].get<float>();
    out.function = e["function"].get<std::string>();
    if (e.contains("arg")) {
        const Json& a = e["arg"];
        // Integers are tested first because is_number is true for them as well: 3 is stored as an
        // int, 3.0 as a float. The std::any holds exactly that type, so whoever reads it must ask
        // for the same one.
        if (a.is_number_integer())
            out.arg = a.get<int>();
        else if (a.is_number())
            out.arg = a.get<float>();
        else if (a.is_string())
            out.arg = a.get<std::string>();
        else if (a.is_boolean())
            out.arg = a.get<bool>();
        else
            return ctx.error("arg: expected an int, a float, a string or a bool"), false;
    }
    return true;
}

} // namespace

// Bad fields, curves and events are noted and reading goes on, so one run reports as many as
// possible. A wrong overall shape, such as "curves" not being a list, ends it at once.
std::shared_ptr<AnimationClip> parseAnimationClip(const Json& j, const std::string& defaultName,
                                                  ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("a clip is an object"), nullptr;
    if (!checkKeys(j, {"name", "length", "loop", "frameRate", "curves", "events"}, ctx)) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = defaultName;
    bool ok = true;
    // Reads an optional field: absent keeps the member's default, invalid records what was
    // expected and marks the clip as bad. The target type of the conversion comes from the member
    // itself.
    auto field = [&](const char* key, auto& member, bool (*valid)(const Json&), const char* what) {
        if (!j.contains(key)) return;
        if (!valid(j[key])) {
            ctx.push(key);
            ctx.error(what);
            ctx.pop();
            ok = false;
            return;
        }
        member = j[key].get<std::decay_t<decltype(member)>>();
    };
    field(
        "name", clip->name, [](const Json& v) { return v.is_string(); }, "expected a string");
    field(
        "length", clip->length, [](const Json& v) { return v.is_number() && v.get<float>() >= 0; },
        "expected seconds >= 0");
    field(
        "loop", clip->loop, [](const Json& v) { return v.is_boolean(); }, "expected a bool");
    field(
        "frameRate", clip->frameRate, [](const Json& v) { return v.is_number() && v.get<float>() > 0; },
        "expected a number > 0");
    float lastKey = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return ctx.error("curves: expected a list"), nullptr;
        for (std::size_t i = 0; i < j["curves"].size(); ++i) {
            ctx.push("curves/" + std::to_string(i));
            ClipCurve c;
            if (readCurve(j["curves"][i], c, ctx)) {
                // back() is valid here, as readCurve refuses a curve without keys.
                lastKey = std::max(lastKey, c.curve.times.back());
                clip->curves.push_back(std::move(c));
            } else
                ok = false;
            ctx.pop();
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return ctx.error("events: expected a list"), nullptr;
        for (std::size_t i = 0; i < j["events"].size(); ++i) {
            ctx.push("events/" + std::to_string(i));
            ClipEvent e;
            if (readEvent(j["events"][i], e, ctx)) {
                lastKey = std::max(lastKey, e.time);
                clip->events.push_back(std::move(e));
            } else
                ok = false;
            ctx.pop();
        }
    }
    if (!ok) return nullptr;
    // Without a stated length the clip ends at its last key or event: keys up to 1.5 and an event
    // at 2 give 2. A stated length is kept even if keys lie beyond it.
    if (!j.contains("length")) clip->length = lastKey;
    // A stable sort leaves events of equal time in the order of the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<AnimationClip> readClipReference(const Json& j, const DataSource& source,
                                                 const std::string& fromFile, ReadContext& ctx) {
    // An inline clip has no file to take a name from, so it stays unnamed unless it has a "name"
    // entry.
    if (j.is_object()) return parseAnimationClip(j, "", ctx);
    if (!j.is_string()) return ctx.error("expected a clip file path or an inline clip"), nullptr;
    auto path = joinDataPath(fromFile, j.get<std::string>());
    if (!path) return ctx.error("bad clip path '" + j.get<std::string>() + "'"), nullptr;
    auto text = source.read(*path);
    if (!text) return ctx.error("missing clip '" + *path + "'"), nullptr;
    Json parsed;
    std::string why;
    if (!parseJson(*text, parsed, &why)) return ctx.error(*path + ": not valid JSON: " + why), nullptr;
    // The file gets its own context, so that error paths start at its root and not at the entry
    // that refers to it. The first error is then passed on with the file's path in front.
    ReadContext inner;
    auto clip = parseAnimationClip(parsed, clipNameFromPath(*path), inner);
    if (!clip) ctx.error(*path + ": " + inner.errors().front());
    return clip;
}

} // namespace engine
