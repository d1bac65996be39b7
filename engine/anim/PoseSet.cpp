/*
 * Turns animation curves into writes on scene objects. Binding resolves each curve to a slot,
 * which records where the property lives and its value at that moment; curves aimed at the same
 * property share one slot. A frame runs beginFrame(), then beginLayer(), sample() calls and
 * endLayer() per layer, then apply(). Sampling sums weighted values in the slot, ending a layer
 * folds that sum into the slot's value, and apply() writes the slots that were touched. The event
 * functions at the end need no slots: one gathers the events passed in a time step, the other
 * sends them.
 */
#include "engine/anim/PoseSet.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

constexpr const char* kMaterialColorField = "materialColor";
constexpr const char* kMaterialColorOp = "SetMaterialColor";

float dot4(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// A quaternion of almost no length has no direction to keep, so it becomes the identity rather
// than being divided by a value near zero.
void normalize4(float* q) {
    float len = std::sqrt(dot4(q, q));
    if (len <= 1e-12f) {
        q[0] = q[1] = q[2] = 0, q[3] = 1;
        return;
    }
    for (int i = 0; i < 4; ++i)
        q[i] /= len;
}

struct ComponentMatch {
    Component* component = nullptr;
    const TypeInfo* type = nullptr;
    void* self = nullptr;
};

// The object's components that are (or derive from) the named type; all registered ones when empty.
std::vector<ComponentMatch> componentsOf(SceneObject& o, const std::string& typeName) {
    auto& reg = TypeRegistry::instance();
    const TypeInfo* want = typeName.empty() ? nullptr : reg.find(typeName);
    std::vector<ComponentMatch> out;
    for (auto& c : o.components()) {
        if (!c->alive() || c->destroyPending()) continue;
        const TypeInfo* t = reg.of(*c);
        if (!t || (want && !t->derivesFrom(*want))) continue;
        // A type that offers no conversion from Component gives no pointer to look fields up on,
        // so it is left out even when its name matches.
        void* self = t->fromComponent ? t->fromComponent(c.get()) : nullptr;
        if (self) out.push_back({c.get(), t, self});
    }
    return out;
}

} // namespace

// Returns the index of the slot for a curve, or -1 with the reason in why. The slot is filled in
// first and then compared with the existing ones, so a failed lookup leaves slots_ unchanged.
int PoseSet::slotFor(const CurveBinding& b, std::string& why) {
    SceneObject* target = b.path.empty() ? root_ : root_->find(b.path);
    // Only an empty path may name the root; a non-empty path that resolves to it counts as
    // missing.
    if (!target || (target == root_ && !b.path.empty())) {
        why = "no object '" + b.path + "'";
        return -1;
    }
    Slot s;
    s.object = target;
    auto& reg = TypeRegistry::instance();
    switch (b.property) {
    case CurveProperty::LocalPosition:
        s.kind = Kind::Position, s.dims = 3;
        break;
    case CurveProperty::LocalRotation:
        s.kind = Kind::Rotation, s.dims = 4;
        break;
    case CurveProperty::LocalScale:
        s.kind = Kind::Scale, s.dims = 3;
        break;
    case CurveProperty::Active:
        s.kind = Kind::Active, s.dims = 1;
        break;
    case CurveProperty::Field: {
        for (auto& m : componentsOf(*target, b.typeName)) {
            auto f = reg.findField(*m.type, m.self, b.fieldName);
            // A field is usable with float or bool access. The first component that has one wins,
            // so of two matching components just the earlier is animated.
            if (!f || (!f.field->floatCount && !f.field->setBool)) continue;
            s.component = m.component;
            s.owner = f.object;
            s.field = f.field;
            s.kind = f.field->floatCount ? Kind::FieldFloats : Kind::FieldBool;
            s.dims = f.field->floatCount ? f.field->floatCount : 1;
            break;
        }
        if (!s.field) {
            why = "no " + b.typeName + " with '" + b.fieldName + "'";
            return -1;
        }
        break;
    }
    case CurveProperty::MaterialColor:
    case CurveProperty::MaterialAlpha: {
        const bool alpha = b.property == CurveProperty::MaterialAlpha;
        // On each component the field is preferred to the operation. Alpha accepts the field
        // alone, because write() must read the current colour to keep its other three channels.
        for (auto& m : componentsOf(*target, b.typeName)) {
            auto f = reg.findField(*m.type, m.self, kMaterialColorField);
            if (f && f.field->floatCount == 4) {
                s.component = m.component, s.owner = f.object, s.field = f.field;
                s.kind = alpha ? Kind::AlphaField : Kind::ColorField;
                s.dims = alpha ? 1 : 4;
                break;
            }
            auto op = reg.findOperation(*m.type, m.self, kMaterialColorOp, 1);
            if (!alpha && op && op.op->argType == std::type_index(typeid(glm::vec4))) {
                s.component = m.component, s.owner = op.object, s.op = op.op;
                s.kind = Kind::ColorOp, s.dims = 4;
                break;
            }
        }
        if (!s.component) {
            why = alpha ? "no component with a readable 'materialColor' field"
                        : "no component with a 'materialColor' field or a 'SetMaterialColor' operation";
            return -1;
        }
        break;
    }
    }
    // Clips that drive the same property must meet in one slot to be blended. With a slot each,
    // they would be written one after the other and the last would win.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& o = slots_[i];
        if (o.kind == s.kind && o.object.get() == target && o.owner == s.owner && o.field == s.field)
            return static_cast<int>(i);
    }
    // The value found now is the rest value that endLayer() falls back on. It is not refreshed
    // later, so a property already moved by something else at bind time keeps that moved value as
    // its default.
    read(s, s.defaults);
    std::copy(s.defaults, s.defaults + 4, s.value);
    slots_.push_back(s);
    return static_cast<int>(slots_.size() - 1);
}

// slotOfCurve stays parallel to clip.curves, with -1 for a curve that found no target, since
// sample() walks both with one index. The result points at the clip without owning it, so the clip
// must outlive it.
BoundClip PoseSet::bindClip(const AnimationClip& clip) {
    BoundClip out;
    out.clip = &clip;
    out.slotOfCurve.reserve(clip.curves.size());
    for (auto& c : clip.curves) {
        std::string why;
        int slot = slotFor(c.binding, why);
        if (slot < 0) unresolved_.push_back(clip.name + ": " + why);
        out.slotOfCurve.push_back(slot);
    }
    return out;
}

// Fills only the components the kind uses and leaves the rest of out alone. Returns false when the
// object or, for component properties, the component is gone.
bool PoseSet::read(const Slot& s, float* out) const {
    SceneObject* o = s.object.get();
    if (!o) return false;
    switch (s.kind) {
    case Kind::Position:
    case Kind::Scale: {
        const glm::vec3& v =
            s.kind == Kind::Position ? o->transform().localPosition() : o->transform().localScale();
        out[0] = v.x, out[1] = v.y, out[2] = v.z;
        return true;
    }
    case Kind::Rotation: {
        const glm::quat& q = o->transform().localRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return true;
    }
    case Kind::Active:
        out[0] = o->activeSelf() ? 1.0f : 0.0f;
        return true;
    default:
        break;
    }
    if (!s.component.get()) return false;
    switch (s.kind) {
    case Kind::FieldFloats:
    case Kind::ColorField:
        s.field->getFloats(s.owner, out);
        return true;
    case Kind::FieldBool:
        out[0] = s.field->getBool(s.owner) ? 1.0f : 0.0f;
        return true;
    case Kind::AlphaField: {
        float c[4];
        s.field->getFloats(s.owner, c);
        out[0] = c[3];
        return true;
    }
    case Kind::ColorOp:
        out[0] = out[1] = out[2] = out[3] = 1.0f;
        return true; // nothing to read: white
    default:
        return false;
    }
}

// Transform and active setters are called only when the value differs from the current one; fields
// and the colour operation are written each time. A vanished object or component is skipped.
void PoseSet::write(Slot& s) {
    SceneObject* o = s.object.get();
    if (!o) return;
    const float* v = s.value;
    Transform& tr = o->transform();
    switch (s.kind) {
    case Kind::Position: {
        glm::vec3 p(v[0], v[1], v[2]);
        if (p != tr.localPosition()) tr.setLocalPosition(p);
        return;
    }
    case Kind::Scale: {
        glm::vec3 p(v[0], v[1], v[2]);
        if (p != tr.localScale()) tr.setLocalScale(p);
        return;
    }
    case Kind::Rotation: {
        // The glm constructor takes w first, while slots store x, y, z, w.
        glm::quat q(v[3], v[0], v[1], v[2]);
        if (q != tr.localRotation()) tr.setLocalRotation(q);
        return;
    }
    case Kind::Active: {
        // Blending leaves fractions between off and on, so one half is the switch point: 0.4 is
        // off, 0.5 is on.
        bool on = v[0] >= 0.5f;
        if (on != o->activeSelf()) o->setActive(on);
        return;
    }
    default:
        break;
    }
    if (!s.component.get()) return;
    switch (s.kind) {
    case Kind::FieldFloats:
    case Kind::ColorField:
        s.field->setFloats(s.owner, v);
        break;
    case Kind::FieldBool:
        s.field->setBool(s.owner, v[0] >= 0.5f);
        break;
    case Kind::AlphaField: {
        float c[4];
        // The colour is read again at write time, so red, green and blue set by an earlier slot in
        // the same apply() survive.
        s.field->getFloats(s.owner, c);
        c[3] = v[0];
        s.field->setFloats(s.owner, c);
        break;
    }
    case Kind::ColorOp:
        s.op->call(s.owner, std::any(glm::vec4(v[0], v[1], v[2], v[3])));
        break;
    default:
        break;
    }
}

// Without this reset, a partly weighted layer would blend over the previous frame's result instead
// of the defaults, and apply() would write properties that no layer drives any more.
void PoseSet::beginFrame() {
    for (auto& s : slots_)
        s.touched = false;
}

// The per-slot inLayer flags are cleared by endLayer(), not here, so each layer has to be ended
// before the next one begins.
void PoseSet::beginLayer() {
    layerSlots_.clear();
}

void PoseSet::sample(const BoundClip& bound, float t, float weight) {
    if (!bound.clip || weight <= 0) return;
    const auto& curves = bound.clip->curves;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        int index = bound.slotOfCurve[i];
        if (index < 0) continue;
        Slot& s = slots_[static_cast<std::size_t>(index)];
        const ClipCurve& c = curves[i];
        float v[4] = {0, 0, 0, 1};
        c.curve.evaluate(t, v);
        if (s.kind == Kind::Rotation) {
            // Both key formats end up as a unit quaternion in x, y, z, w order, so the summing
            // below needs no further distinction.
            if (c.binding.euler) {
                glm::quat q = quatFromEuler(glm::vec3(v[0], v[1], v[2]));
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
            } else
                normalize4(v);
        }
        // The first clip to reach a slot in this layer resets its sums and lists it, so endLayer()
        // visits the slot once however many clips hit it.
        if (!s.inLayer) {
            s.inLayer = true;
            s.layerWeight = 0;
            std::fill(s.layer, s.layer + 4, 0.0f);
            layerSlots_.push_back(index);
        }
        // q and -q are the same rotation. Flipping to the side of the running sum keeps the two
        // from cancelling each other out.
        if (s.kind == Kind::Rotation && s.layerWeight > 0 && dot4(s.layer, v) < 0)
            for (float& x : v)
                x = -x;
        for (int d = 0; d < s.dims; ++d)
            s.layer[d] += weight * v[d];
        s.layerWeight += weight;
    }
}

void PoseSet::endLayer(float layerWeight) {
    for (int index : layerSlots_) {
        Slot& s = slots_[static_cast<std::size_t>(index)];
        s.inLayer = false;
        const bool rotation = s.kind == Kind::Rotation;
        // Weight the clips did not supply is taken from the default. One clip at weight 0.25 with
        // value 8 over a default of 4 gives 2 + 0.75 * 4 = 5.
        if (s.layerWeight < 1.0f) {
            float fill[4];
            std::copy(s.defaults, s.defaults + 4, fill);
            if (rotation && dot4(s.layer, fill) < 0)
                for (float& x : fill)
                    x = -x;
            for (int d = 0; d < s.dims; ++d)
                s.layer[d] += (1.0f - s.layerWeight) * fill[d];
        } else if (s.layerWeight > 1.0f) {
            // Excess weight is averaged out: values 2 and 4 at weight 0.75 each sum to 4.5, and
            // 4.5 / 1.5 = 3.
            for (int d = 0; d < s.dims; ++d)
                s.layer[d] /= s.layerWeight;
        }
        if (rotation) normalize4(s.layer);
        if (layerWeight >= 1.0f) {
            std::copy(s.layer, s.layer + 4, s.value);
        } else {
            float from[4];
            // The first layer to touch a slot in a frame blends from the default, later ones from
            // what the layers below produced.
            const float* base = s.touched ? s.value : s.defaults;
            std::copy(base, base + 4, from);
            if (rotation && dot4(from, s.layer) < 0)
                for (float& x : from)
                    x = -x;
            for (int d = 0; d < s.dims; ++d)
                s.value[d] = from[d] + (s.layer[d] - from[d]) * layerWeight;
            if (rotation) normalize4(s.value);
        }
        s.touched = true;
    }
    layerSlots_.clear();
}

void PoseSet::apply() {
    for (auto& s : slots_)
        if (s.touched) write(s);
}

// Slot indices in a BoundClip made before this call no longer mean anything, so clips must be
// bound again before sampling.
void PoseSet::clear() {
    slots_.clear();
    layerSlots_.clear();
    unresolved_.clear();
}

void collectClipEvents(const AnimationClip& clip, bool loop, float from, float to, bool inclusiveFrom,
                       std::vector<ClipEvent>& out) {
    if (clip.events.empty() || (to == from && !inclusiveFrom)) return;
    const bool forward = to >= from;
    // The start is normally excluded and the end included, so consecutive steps never report an
    // event twice: with steps 0 to 1 and 1 to 2, an event at 1 belongs to the first.
    auto passed = [&](float p) {
        if (forward) return (inclusiveFrom ? p >= from : p > from) && p <= to;
        return p >= to && (inclusiveFrom ? p <= from : p < from);
    };
    const auto& ev = clip.events;
    if (!loop || clip.length <= 0) {
        if (forward) {
            for (auto& e : ev)
                if (passed(e.time)) out.push_back(e);
        } else {
            for (auto it = ev.rbegin(); it != ev.rend(); ++it)
                if (passed(it->time)) out.push_back(*it);
        }
        return;
    }
    // A looping clip passes each event once per loop; an event at the very end of loop k sits
    // where loop k + 1 starts.
    const float length = clip.length;
    const float lo = std::min(from, to), hi = std::max(from, to);
    // Starting one loop early catches an event at the clip's very end. With length 2 and an event
    // at 2, a step starting exactly at 4 lies in loop 2, but the event at 4 belongs to loop 1 (1 *
    // 2 + 2).
    long k0 = std::max(0L, static_cast<long>(std::floor(lo / length)) - 1);
    long k1 = static_cast<long>(std::floor(hi / length));
    k1 = std::min(k1, k0 + 1000); // a degenerate clip cannot stall the frame
    if (forward) {
        for (long k = k0; k <= k1; ++k)
            for (auto& e : ev)
                if (passed(static_cast<float>(k) * length + e.time)) out.push_back(e);
    } else {
        for (long k = k1; k >= k0; --k)
            for (auto it = ev.rbegin(); it != ev.rend(); ++it)
                if (passed(static_cast<float>(k) * length + it->time)) out.push_back(*it);
    }
}

void fireClipEvents(SceneObject& target, const std::vector<ClipEvent>& events) {
    // A receiver may destroy the target, so the reference is checked before each message and the
    // remaining events are dropped once it is empty.
    Ref<SceneObject> keep(target);
    for (auto& e : events) {
        if (!keep) return;
        if (e.arg.has_value())
            keep->sendMessage(e.function, e.arg);
        else
            keep->sendMessage(e.function);
    }
}

} // namespace engine
