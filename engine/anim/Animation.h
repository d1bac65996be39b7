#pragma once
// The legacy clip player: clips by name, one playing at a time, with a wrap mode. Evaluated in
// lateUpdate like the Animator.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseSet.h"
#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

// Default follows the clip's loop flag; Once stops at the end (keeping the last pose); ClampForever
// holds the last pose and keeps playing.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

class Animation : public Component {
public:
    std::shared_ptr<AnimationClip> clip; // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    bool play(); // the default clip
    bool play(std::string_view clipName);
    void stop();
    bool isPlaying() const { return playing_ != nullptr; }
    bool isPlaying(std::string_view clipName) const { return playing_ && playing_->name == clipName; }
    float time() const { return time_; }
    AnimationClip* getClip(std::string_view clipName) const;

    void evaluate(float dt);
    static void describe(TypeBuilder<Animation>& t);

protected:
    void start() override;
    void lateUpdate() override;

private:
    bool playClip(const std::shared_ptr<AnimationClip>& c);
    WrapMode effectiveWrap() const;
    const BoundClip& bound(const AnimationClip& c);

    std::shared_ptr<AnimationClip> playing_;
    float time_ = 0;
    bool entered_ = false;
    std::unique_ptr<PoseSet> pose_;
    std::map<const AnimationClip*, BoundClip> bound_;
};

} // namespace engine
