/*
 * Plays one clip at a time on a scene object. Starting a clip just records it and resets the time;
 * evaluate, called from lateUpdate, then advances the time, maps it through the wrap mode, poses
 * the object and fires the clip's events. Bindings from clip curves to scene objects are made on a
 * clip's first use and kept in a map for later frames.
 */
#include "engine/anim/Animation.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {

template <> struct EnumTraits<WrapMode> {
    static constexpr bool writeNames = true;
    static const std::vector<std::pair<const char*, WrapMode>>& names() {
        static const std::vector<std::pair<const char*, WrapMode>> n = {
            {"Default", WrapMode::Default},
            {"Once", WrapMode::Once},
            {"Loop", WrapMode::Loop},
            {"PingPong", WrapMode::PingPong},
            {"ClampForever", WrapMode::ClampForever}};
        return n;
    }
};

void Animation::start() {
    if (playAutomatically && clip) play();
}

void Animation::lateUpdate() {
    evaluate(world().time().deltaTime());
}

AnimationClip* Animation::getClip(std::string_view clipName) const {
    if (clip && clip->name == clipName) return clip.get();
    for (auto& c : clips)
        if (c && c->name == clipName) return c.get();
    return nullptr;
}

bool Animation::play() {
    return playClip(clip);
}

bool Animation::play(std::string_view clipName) {
    // The default clip is looked up before the list, so it wins when both hold a clip of the same
    // name.
    if (clip && clip->name == clipName) return playClip(clip);
    for (auto& c : clips)
        if (c && c->name == clipName) return playClip(c);
    world().log().warningf("Animation on '{}': no clip '{}'", sceneObject().path(), clipName);
    return false;
}

// Restarts from time 0 even if the clip is already playing. A null clip returns false and leaves
// the current one running.
bool Animation::playClip(const std::shared_ptr<AnimationClip>& c) {
    if (!c) return false;
    playing_ = c;
    time_ = 0;
    entered_ = true;
    return true;
}

void Animation::stop() {
    playing_.reset();
    time_ = 0;
}

WrapMode Animation::effectiveWrap() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    return playing_ && playing_->loop ? WrapMode::Loop : WrapMode::Once;
}

// Creates the pose set on first use and binds each clip once. The unresolved list grows across
// clips, so the count taken before binding limits the warnings to those the new clip added.
const BoundClip& Animation::bound(const AnimationClip& c) {
    if (!pose_) pose_ = std::make_unique<PoseSet>(sceneObject());
    auto it = bound_.find(&c);
    if (it == bound_.end()) {
        std::size_t warned = pose_->unresolved().size();
        it = bound_.emplace(&c, pose_->bindClip(c)).first;
        for (std::size_t i = warned; i < pose_->unresolved().size(); ++i)
            world().log().warningf("Animation on '{}': {}", sceneObject().path(), pose_->unresolved()[i]);
    }
    return it->second;
}

void Animation::evaluate(float dt) {
    if (!playing_) return;
    // This copy keeps the clip alive through the rest of the method, since stop() drops playing_.
    std::shared_ptr<AnimationClip> c = playing_;
    const WrapMode mode = effectiveWrap();
    const float from = time_;
    // The first evaluation after playClip does not add dt, so the clip is shown from its very
    // start.
    if (!entered_) time_ += dt;
    const float len = c->length;
    float t = time_;
    bool finished = false;
    switch (mode) {
    case WrapMode::Loop:
        t = len > 0 ? std::fmod(time_, len) : 0;
        break;
    case WrapMode::PingPong: {
        // One period is there and back. With a length of 2, time 3 exceeds 2 and becomes 4 - 3 = 1
        // on the way back; time 5 wraps to 1 on the way out. A zero length would make fmod return
        // NaN, hence the test.
        t = len > 0 ? std::fmod(time_, 2 * len) : 0;
        if (t > len) t = 2 * len - t;
        break;
    }
    case WrapMode::ClampForever:
        t = std::min(time_, len);
        break;
    default:
        t = std::min(time_, len);
        // The pose at the end is still sampled and applied below before the clip is stopped.
        finished = time_ >= len;
        break;
    }
    const BoundClip& b = bound(*c);
    pose_->beginFrame();
    pose_->beginLayer();
    pose_->sample(b, t, 1.0f);
    pose_->endLayer(1.0f);
    pose_->apply();
    // Ping-pong passes each event once per leg, like a loop of the clip's length.
    std::vector<ClipEvent> events;
    collectClipEvents(*c, mode == WrapMode::Loop || mode == WrapMode::PingPong, from, time_, entered_,
                      events);
    entered_ = false;
    // Stopping comes before the events fire, so an event that starts another clip is not undone by
    // it.
    if (finished && playing_ == c) stop();
    fireClipEvents(sceneObject(), events);
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.base<Component>();
    t.field("clip", &Animation::clip);
    t.field("clips", &Animation::clips);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.field("wrapMode", &Animation::wrapMode);
    t.op0("Play", [](Animation& a) { a.play(); });
    t.op1<std::string>("Play", [](Animation& a, const std::string& n) { a.play(n); });
    t.op("Stop", &Animation::stop);
}

} // namespace engine
