#pragma once
// Clips: keyframed curves on properties of an animated object or of objects below it, and events
// that call registered operations at a time. Loaded from JSON files ("x.clip.json") or inline in
// a controller or timeline.
#include "engine/core/TypeRegistry.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class DataSource;

enum class Interpolation { Linear, Constant, Cubic };

// What a curve drives. Field curves name a registered component type and one of its float, vector,
// colour or bool fields ("CanvasGroup"/"alpha", "Image"/"color").
enum class CurveProperty {
    LocalPosition,
    LocalRotation,
    LocalScale,
    Active,
    Field,
    MaterialColor,
    MaterialAlpha
};

// Keys of dims numbers each; the segment after a key uses that key's interpolation.
struct AnimationCurve {
    int dims = 1;
    std::vector<float> times;
    std::vector<float> values;    // dims per key
    std::vector<float> inSlopes;  // dims per key, cubic segments only
    std::vector<float> outSlopes; // dims per key
    std::vector<Interpolation> modes;

    std::size_t keyCount() const { return times.size(); }
    // Values at t; before the first key the first, after the last the last.
    void evaluate(float t, float* out) const;
};

struct CurveBinding {
    std::string path; // below the animated object, "a/b"; empty for the object itself
    CurveProperty property = CurveProperty::LocalPosition;
    bool euler = false;   // rotation keys are Euler degrees (interpolated per angle) rather than quaternions
    std::string typeName; // Field: the component type; material curves: optional renderer type
    std::string fieldName;
};

struct ClipCurve {
    CurveBinding binding;
    AnimationCurve curve;
};

// Calls `function` on every component of the animated object that registers it (like a message),
// with the argument when there is one (int, float, string or bool).
struct ClipEvent {
    float time = 0;
    std::string function;
    std::any arg;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    float frameRate = 60;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events; // sorted by time

    // Clip-local time for a state time: wraps when looping, else clamps to [0, length].
    float localTime(float time) const;
};

// Reads a clip from its JSON form; errors go to ctx with the entry's path.
std::shared_ptr<AnimationClip> parseAnimationClip(const Json& j, const std::string& defaultName,
                                                  ReadContext& ctx);
// A clip named by a file path relative to fromFile (read from source) or given inline as an object.
std::shared_ptr<AnimationClip> readClipReference(const Json& j, const DataSource& source,
                                                 const std::string& fromFile, ReadContext& ctx);
// "anim/door_open.clip.json" -> "door_open" (the file name up to its first dot).
std::string clipNameFromPath(const std::string& path);

} // namespace engine
