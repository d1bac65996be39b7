#pragma once
// The properties that clips drive on one animated object, resolved once (paths, components, field
// accessors) and blended per frame: clips sample into a layer, layers stack by weight, and apply()
// writes the result. Shared by Animator, Animation and Timeline.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Component;
struct FieldInfo;
struct OperationInfo;

// A clip's curves mapped to the slots of a pose set (-1: the curve's target is missing).
struct BoundClip {
    const AnimationClip* clip = nullptr;
    std::vector<int> slotOfCurve;
};

class PoseSet {
public:
    explicit PoseSet(SceneObject& root) : root_(&root) {}

    BoundClip bindClip(const AnimationClip& clip);
    // Curves whose target could not be found, as "path: what" (for one warning per bind).
    const std::vector<std::string>& unresolved() const { return unresolved_; }

    void beginFrame();
    void beginLayer();
    // Adds the clip's values at clip-local time t with the given weight to the current layer.
    void sample(const BoundClip& clip, float t, float weight);
    // Blends the layer over what lower layers produced; property values a layer's clips miss part
    // of the weight for are filled with the values found at bind time.
    void endLayer(float layerWeight);
    // Writes every property some layer touched this frame.
    void apply();
    void clear();
    std::size_t slotCount() const { return slots_.size(); }

private:
    enum class Kind {
        Position,
        Rotation,
        Scale,
        Active,
        FieldFloats,
        FieldBool,
        ColorField,
        ColorOp,
        AlphaField
    };
    struct Slot {
        Kind kind = Kind::Position;
        int dims = 3;
        Ref<SceneObject> object;
        Ref<Component> component;
        void* owner = nullptr;
        const FieldInfo* field = nullptr;
        const OperationInfo* op = nullptr;
        float defaults[4] = {0, 0, 0, 1};
        float value[4] = {0, 0, 0, 1};
        float layer[4] = {0, 0, 0, 0};
        float layerWeight = 0;
        bool inLayer = false;
        bool touched = false;
    };

    int slotFor(const CurveBinding& b, std::string& why);
    bool read(const Slot& s, float* out) const;
    void write(Slot& s);

    SceneObject* root_;
    std::vector<Slot> slots_;
    std::vector<int> layerSlots_; // slots the current layer touched
    std::vector<std::string> unresolved_;
};

// Events of clip passed when a state's time moves from `from` to `to` (unwrapped seconds; when
// looping, an event is passed once per loop). inclusiveFrom counts an event exactly at `from` (a
// state's first evaluation). Backwards motion passes events in reverse order.
void collectClipEvents(const AnimationClip& clip, bool loop, float from, float to, bool inclusiveFrom,
                       std::vector<ClipEvent>& out);
// Sends each event as a message to the object's components.
void fireClipEvents(SceneObject& target, const std::vector<ClipEvent>& events);

} // namespace engine
