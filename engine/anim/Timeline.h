#pragma once
// A timeline asset (activation, animation and signal tracks bound to objects by path below the
// playing object) and the Timeline component that plays it on the world clock. Evaluated in
// lateUpdate; signals fire once per pass over their time while playing forwards.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseSet.h"
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

// Hold keeps the last frame and stays playing; Loop starts over; None stops at the end.
enum class TimelineWrapMode { Hold, Loop, None };
// What an activation track leaves its object as when the timeline stops.
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

struct ActivationTrack {
    std::string path;
    std::vector<std::pair<float, float>> intervals; // [start, end): the object is active
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
};

struct AnimationTrackClip {
    std::shared_ptr<AnimationClip> clip;
    float start = 0;
};

// A clip plays from its start; after its end the track holds the clip's last pose.
struct AnimationTrack {
    std::string path;
    std::vector<AnimationTrackClip> clips; // by start time
};

struct TimelineSignal {
    float time = 0;
    std::string path; // the receiving object below the timeline's; empty for its own
    std::string operation;
    std::any arg; // empty: a zero-argument operation
};

struct TimelineAsset {
    std::string name;
    float duration = 0;
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
    std::vector<ActivationTrack> activationTracks;
    std::vector<AnimationTrack> animationTracks;
    std::vector<TimelineSignal> signals; // by time
};

std::shared_ptr<TimelineAsset> parseTimelineAsset(const Json& j, const DataSource& source,
                                                  const std::string& path, ReadContext& ctx);

enum class PlayState { Paused, Playing };

class Timeline : public Component {
public:
    std::shared_ptr<TimelineAsset> playableAsset;
    bool playOnAwake = true;

    CallbackList<Timeline&> played;
    CallbackList<Timeline&> paused;
    CallbackList<Timeline&> stopped;

    // From the current time (0 after stop); resumes when paused.
    void play();
    void pause();
    void resume();
    // Back to 0, not playing; activation tracks apply their post-playback state.
    void stop();
    double time() const { return time_; }
    // Jumps (no signals between) and evaluates the tracks at once.
    void setTime(double t);
    double duration() const { return playableAsset ? playableAsset->duration : 0.0; }
    PlayState state() const { return state_; }
    bool isPlaying() const { return state_ == PlayState::Playing; }
    // The root playable's speed; 0 freezes the timeline where it is.
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    // Swaps the asset: tracks bind again and time starts over; a playing timeline keeps playing.
    void setPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    void advance(float dt);
    static void describe(TypeBuilder<Timeline>& t);

protected:
    void awake() override;
    void lateUpdate() override;

private:
    struct BoundAnimationTrack {
        std::unique_ptr<PoseSet> pose;
        std::vector<BoundClip> clips;
    };
    struct BoundActivation {
        Ref<SceneObject> object;
        bool activeBefore = false;
    };
    void bind();
    void evaluateTracks(double t);
    void fireSignals(double from, double to, bool inclusiveFrom);
    void applyPostPlayback();

    const TimelineAsset* bound_ = nullptr;
    std::shared_ptr<TimelineAsset> keep_;
    std::vector<BoundActivation> activations_;
    std::vector<BoundAnimationTrack> animations_;
    double time_ = 0;
    float speed_ = 1;
    PlayState state_ = PlayState::Paused;
    bool active_ = false;  // played and not stopped since
    bool entered_ = false; // the next advance counts a signal at the current time
};

} // namespace engine
