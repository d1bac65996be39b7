/*
 * Reads timeline assets from JSON and plays them on a scene object. The track readers fill the
 * asset and push a shared end time forward, which becomes the default duration. At run time bind()
 * resolves the asset's paths into lists parallel to its tracks, and lateUpdate() drives advance(),
 * which moves the time, sets the tracks to it with evaluateTracks() and sends the signals passed
 * with fireSignals(). Those steps share time_, the active_ and state_ pair, and entered_, which
 * marks that signals exactly at the starting time are still due.
 */
#include "engine/anim/Timeline.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using At = ReadScope;

// A missing path is no error: out keeps its empty value, which later stands for the timeline's own
// object.
bool readPath(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.contains("path")) return true;
    if (!j["path"].is_string()) return ctx.error("path: expected a string"), false;
    out = j["path"].get<std::string>();
    return true;
}

// end is raised, never lowered, so after all tracks it holds the latest time any of them uses:
// intervals [1, 3] and [2, 2.5] leave it at 3.
bool readActivation(const Json& j, ActivationTrack& t, float& end, ReadContext& ctx) {
    if (reportUnknownKeys(j, {"type", "path", "intervals", "postPlayback"}, ctx) || !readPath(j, t.path, ctx))
        return false;
    if (!j.contains("intervals") || !j["intervals"].is_array())
        return ctx.error("intervals: expected a list of [start, end]"), false;
    for (std::size_t i = 0; i < j["intervals"].size(); ++i) {
        const Json& v = j["intervals"][i];
        // The index goes into the read scope for this one pass, so it must be a named variable
        // that lives until the end of the loop body.
        At at(ctx, "intervals/" + std::to_string(i));
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            v[1].get<float>() < v[0].get<float>() || v[0].get<float>() < 0)
            return ctx.error("expected [start, end] with 0 <= start <= end"), false;
        t.intervals.emplace_back(v[0].get<float>(), v[1].get<float>());
        end = std::max(end, v[1].get<float>());
    }
    if (j.contains("postPlayback")) {
        const Json& p = j["postPlayback"];
        if (p == "leaveAsIs")
            t.postPlayback = PostPlayback::LeaveAsIs;
        else if (p == "active")
            t.postPlayback = PostPlayback::Active;
        else if (p == "inactive")
            t.postPlayback = PostPlayback::Inactive;
        else if (p == "revert")
            t.postPlayback = PostPlayback::Revert;
        else
            return ctx.error("postPlayback: expected \"leaveAsIs\", \"active\", \"inactive\" or \"revert\""),
                   false;
    }
    return true;
}

bool readAnimation(const Json& j, AnimationTrack& t, float& end, const DataSource& source,
                   const std::string& path, ReadContext& ctx) {
    if (reportUnknownKeys(j, {"type", "path", "clips"}, ctx) || !readPath(j, t.path, ctx)) return false;
    if (!j.contains("clips") || !j["clips"].is_array()) return ctx.error("clips: expected a list"), false;
    for (std::size_t i = 0; i < j["clips"].size(); ++i) {
        const Json& c = j["clips"][i];
        At at(ctx, "clips/" + std::to_string(i));
        if (!c.is_object() || !c.contains("clip"))
            return ctx.error("expected {\"clip\": ..., \"start\": seconds}"), false;
        if (reportUnknownKeys(c, {"clip", "start"}, ctx)) return false;
        AnimationTrackClip tc;
        if (c.contains("start")) {
            if (!c["start"].is_number() || c["start"].get<float>() < 0)
                return ctx.error("start: expected seconds >= 0"), false;
            tc.start = c["start"].get<float>();
        }
        At clipAt(ctx, "clip");
        // A null clip fails the whole track, so the later steps can use each track clip's pointer
        // without checking it.
        tc.clip = readClipReference(c["clip"], source, path, ctx);
        if (!tc.clip) return false;
        // A clip counts with its full length once, looping or not: start 2 and length 1.5 bring
        // the end to 3.5.
        end = std::max(end, tc.start + tc.clip->length);
        t.clips.push_back(std::move(tc));
    }
    // evaluateTracks() takes the last clip in the list whose start has been reached, which is only
    // the latest one if the list is in start order. The stable sort lets the later-listed clip win
    // when two start together.
    std::stable_sort(t.clips.begin(), t.clips.end(), [](auto& a, auto& b) { return a.start < b.start; });
    return true;
}

bool readSignals(const Json& j, std::vector<TimelineSignal>& out, float& end, ReadContext& ctx) {
    if (reportUnknownKeys(j, {"type", "signals"}, ctx)) return false;
    if (!j.contains("signals") || !j["signals"].is_array())
        return ctx.error("signals: expected a list"), false;
    for (std::size_t i = 0; i < j["signals"].size(); ++i) {
        const Json& s = j["signals"][i];
        At at(ctx, "signals/" + std::to_string(i));
        if (!s.is_object()) return ctx.error("expected an object"), false;
        if (reportUnknownKeys(s, {"time", "path", "op", "arg"}, ctx)) return false;
        TimelineSignal sig;
        if (!s.contains("time") || !s["time"].is_number() || s["time"].get<float>() < 0)
            return ctx.error("time: expected seconds >= 0"), false;
        if (!s.contains("op") || !s["op"].is_string() || s["op"].get<std::string>().empty())
            return ctx.error("op: expected an operation name"), false;
        if (!readPath(s, sig.path, ctx)) return false;
        sig.time = s["time"].get<float>();
        sig.operation = s["op"].get<std::string>();
        // Only registered operations can be called from data.
        bool known = false;
        // It is enough that some component type registers the operation. Whether the target object
        // has such a component is not checked here.
        for (auto* t : TypeRegistry::instance().all())
            if (t->kind == TypeKind::Component && TypeRegistry::instance().findOperation(*t, sig.operation)) {
                known = true;
                break;
            }
        if (!known) return ctx.error("op: no registered operation '" + sig.operation + "'"), false;
        if (s.contains("arg")) {
            const Json& a = s["arg"];
            // The integer test has to come first because is_number() also accepts integers: 3
            // becomes an int, 3.0 a float.
            if (a.is_number_integer())
                sig.arg = a.get<int>();
            else if (a.is_number())
                sig.arg = a.get<float>();
            else if (a.is_string())
                sig.arg = a.get<std::string>();
            else if (a.is_boolean())
                sig.arg = a.get<bool>();
            else
                return ctx.error("arg: expected an int, a float, a string or a bool"), false;
        }
        end = std::max(end, sig.time);
        out.push_back(std::move(sig));
    }
    return true;
}

} // namespace

// Returns null on the first error, after reporting it through ctx; a half-read asset is never
// handed out. Signals from all signal tracks go into one list, while the other track types stay
// separate.
std::shared_ptr<TimelineAsset> parseTimelineAsset(const Json& j, const DataSource& source,
                                                  const std::string& path, ReadContext& ctx) {
    if (!j.is_object()) return ctx.error("a timeline is an object"), nullptr;
    if (reportUnknownKeys(j, {"name", "duration", "wrapMode", "tracks"}, ctx)) return nullptr;
    auto a = std::make_shared<TimelineAsset>();
    a->name = clipNameFromPath(path);
    if (j.contains("name")) {
        if (!j["name"].is_string()) return ctx.error("name: expected a string"), nullptr;
        a->name = j["name"].get<std::string>();
    }
    if (j.contains("wrapMode")) {
        const Json& w = j["wrapMode"];
        if (w == "hold")
            a->wrapMode = TimelineWrapMode::Hold;
        else if (w == "loop")
            a->wrapMode = TimelineWrapMode::Loop;
        else if (w == "none")
            a->wrapMode = TimelineWrapMode::None;
        else
            return ctx.error("wrapMode: expected \"hold\", \"loop\" or \"none\""), nullptr;
    }
    float end = 0;
    if (!j.contains("tracks") || !j["tracks"].is_array())
        return ctx.error("tracks: expected a list"), nullptr;
    for (std::size_t i = 0; i < j["tracks"].size(); ++i) {
        const Json& t = j["tracks"][i];
        At at(ctx, "tracks/" + std::to_string(i));
        if (!t.is_object() || !t.contains("type") || !t["type"].is_string())
            return ctx.error("a track is {\"type\": \"activation\" | \"animation\" | \"signal\", ...}"),
                   nullptr;
        const std::string type = t["type"].get<std::string>();
        bool ok = false;
        if (type == "activation") {
            ActivationTrack tr;
            ok = readActivation(t, tr, end, ctx);
            a->activationTracks.push_back(std::move(tr));
        } else if (type == "animation") {
            AnimationTrack tr;
            ok = readAnimation(t, tr, end, source, path, ctx);
            a->animationTracks.push_back(std::move(tr));
        } else if (type == "signal") {
            ok = readSignals(t, a->signals, end, ctx);
        } else {
            ctx.error("type: unknown track type '" + type + "'");
        }
        if (!ok) return nullptr;
    }
    // An explicit duration replaces the computed end even when it is shorter. With signals at 1
    // and 5 and a duration of 4, forward playback stops or wraps at 4 and never reaches the
    // second.
    a->duration = end;
    if (j.contains("duration")) {
        if (!j["duration"].is_number() || j["duration"].get<float>() < 0)
            return ctx.error("duration: expected seconds >= 0"), nullptr;
        a->duration = j["duration"].get<float>();
    }
    // Merged from several tracks, the signals may be out of order. fireSignals() sends them in
    // list order, so sorting here gives time order, with ties left in file order.
    std::stable_sort(a->signals.begin(), a->signals.end(), [](auto& x, auto& y) { return x.time < y.time; });
    return a;
}

void Timeline::awake() {
    if (playOnAwake && playableAsset) play();
}

void Timeline::lateUpdate() {
    advance(world().time().deltaTime());
}

// keep_ shares ownership of the asset, because bound_ and the bound clips hold plain pointers into
// it and must stay valid after playableAsset is reassigned. Comparing bound_ with playableAsset
// elsewhere is how a changed asset is noticed.
void Timeline::bind() {
    keep_ = playableAsset;
    bound_ = playableAsset.get();
    activations_.clear();
    animations_.clear();
    if (!bound_) return;
    SceneObject& root = sceneObject();
    auto find = [&](const std::string& path) { return path.empty() ? &root : root.find(path); };
    for (auto& t : bound_->activationTracks) {
        BoundActivation b;
        SceneObject* o = find(t.path);
        // A missing object is only warned about. The entry is still added, since activations_ and
        // animations_ are indexed by track number.
        if (!o) world().log().warningf("Timeline on '{}': no object '{}'", root.path(), t.path);
        b.object = o;
        // This is the state PostPlayback::Revert returns to. It is taken when the asset is bound,
        // not at each play().
        b.activeBefore = o && o->activeSelf();
        activations_.push_back(std::move(b));
    }
    for (auto& t : bound_->animationTracks) {
        BoundAnimationTrack b;
        if (SceneObject* o = find(t.path)) {
            b.pose = std::make_unique<PoseSet>(*o);
            for (auto& c : t.clips)
                b.clips.push_back(b.pose->bindClip(*c.clip));
            for (auto& why : b.pose->unresolved())
                world().log().warningf("Timeline on '{}': {}", root.path(), why);
        } else
            world().log().warningf("Timeline on '{}': no object '{}'", root.path(), t.path);
        animations_.push_back(std::move(b));
    }
}

// Sets the bound objects to the state at time t without changing time_ or sending signals, so it
// serves for playing and for seeking alike.
void Timeline::evaluateTracks(double t) {
    if (bound_ != playableAsset.get()) bind();
    if (!bound_) return;
    for (std::size_t i = 0; i < activations_.size(); ++i) {
        SceneObject* o = activations_[i].object.get();
        if (!o) continue;
        bool on = false;
        // Intervals include their start and exclude their end: [1, 3] is on at 1 and off at 3, and
        // [1, 2] followed by [2, 3] stays on across 2.
        for (auto& [start, end] : bound_->activationTracks[i].intervals)
            on = on || (t >= start && t < end);
        if (o->activeSelf() != on) o->setActive(on);
    }
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        BoundAnimationTrack& b = animations_[i];
        const AnimationTrack& track = bound_->animationTracks[i];
        if (!b.pose) continue;
        // The last clip started by t plays (or holds its last pose).
        int pick = -1;
        for (std::size_t c = 0; c < track.clips.size(); ++c)
            if (track.clips[c].start <= t) pick = static_cast<int>(c);
        // Before the first clip starts the track writes nothing, so the object keeps whatever pose
        // it has.
        if (pick < 0) continue;
        const AnimationTrackClip& tc = track.clips[static_cast<std::size_t>(pick)];
        float local = static_cast<float>(t - tc.start);
        // A looping clip wraps; any other stops at its end. With start 2 and length 1.5, t = 5
        // gives a local time of 3, limited to 1.5.
        local = tc.clip->loop ? tc.clip->localTime(local) : std::min(local, tc.clip->length);
        b.pose->beginFrame();
        // One layer with one clip, both at full weight, replaces the values instead of blending.
        // Each track has its own pose set, so where two tracks drive the same property the later
        // track's write stands.
        b.pose->beginLayer();
        b.pose->sample(b.clips[static_cast<std::size_t>(pick)], local, 1.0f);
        b.pose->endLayer(1.0f);
        b.pose->apply();
    }
}

// Backward motion sends nothing. Forward, the range excludes from unless inclusiveFrom is set and
// includes to, so adjoining steps do not send a signal twice.
void Timeline::fireSignals(double from, double to, bool inclusiveFrom) {
    if (!bound_ || to < from) return;
    std::shared_ptr<TimelineAsset> asset = keep_; // a receiver may swap the asset
    SceneObject& root = sceneObject();
    std::vector<std::pair<Ref<SceneObject>, const TimelineSignal*>> due;
    // Due signals and their targets are gathered before any message goes out, so what a receiver
    // changes cannot alter the selection. The pointers into the asset stay valid through the local
    // shared pointer.
    for (auto& s : asset->signals) {
        const double at = s.time;
        if ((inclusiveFrom ? at >= from : at > from) && at <= to)
            due.emplace_back(s.path.empty() ? &root : root.find(s.path), &s);
    }
    for (auto& [target, s] : due) {
        if (!target) {
            world().log().warningf("Timeline on '{}': no object '{}' for signal '{}'", root.path(), s->path,
                                   s->operation);
            continue;
        }
        if (s->arg.has_value())
            target->sendMessage(s->operation, s->arg);
        else
            target->sendMessage(s->operation);
    }
}

void Timeline::advance(float dt) {
    // Catches an asset assigned straight to the field. The new one starts from the beginning, and
    // its signals at time 0 are still due.
    if (bound_ != playableAsset.get()) {
        bind();
        time_ = 0;
        entered_ = true;
    }
    if (!active_ || state_ != PlayState::Playing || !bound_) return;
    const double from = time_;
    const bool inclusive = entered_;
    // Cleared before anything is sent, so a receiver that sets it again, for instance through
    // setPlayableAsset(), is not overruled.
    entered_ = false;
    time_ += static_cast<double>(dt) * speed_;
    if (time_ < 0) time_ = 0;
    const double length = bound_->duration;
    // Reaching the end matters only when moving forward. At zero or negative speed a time equal to
    // the duration is evaluated normally instead of triggering the wrap mode.
    if (time_ < length || speed_ <= 0) {
        evaluateTracks(time_);
        fireSignals(from, time_, inclusive);
        return;
    }
    switch (bound_->wrapMode) {
    case TimelineWrapMode::Hold:
        // The timeline stays active and playing at its end. Later steps cover the empty range from
        // length to length, so the final signals are not sent again, and stop() still applies the
        // post-playback states.
        time_ = length;
        evaluateTracks(time_);
        fireSignals(from, time_, inclusive);
        break;
    case TimelineWrapMode::Loop: {
        double over = time_;
        // A loop without length would never use up the time passed, so it just shows time 0 and
        // sends no signals.
        if (length <= 0) {
            time_ = 0;
            evaluateTracks(0);
            break;
        }
        // Signals up to the end, then each whole loop passed, then the start of the new one.
        fireSignals(from, length, inclusive);
        int loops = 0;
        // With length 4, a step from 3.5 to 9 sends 3.5 to 4 above, subtracts 4 to get 5, sends
        // one whole pass, subtracts again to get 1, and finally sends 0 to 1. The cap of 1000
        // bounds the work when the timeline is tiny compared with the step.
        while (over >= length && loops < 1000) {
            over -= length;
            if (over >= length) fireSignals(0, length, true);
            ++loops;
        }
        time_ = over;
        evaluateTracks(time_);
        fireSignals(0, time_, true);
        break;
    }
    case TimelineWrapMode::None:
        // The last state is evaluated and its signals sent before stop(), which resets the time to
        // 0 and lets the post-playback states override what the tracks just set.
        evaluateTracks(length);
        fireSignals(from, length, inclusive);
        stop();
        break;
    }
}

void Timeline::play() {
    if (bound_ != playableAsset.get()) bind();
    if (!bound_) return;
    // Only a start from the stopped state makes signals at the current time due. Calling play() on
    // a paused timeline continues without repeating them.
    if (!active_) entered_ = true;
    active_ = true;
    state_ = PlayState::Playing;
    if (started()) evaluateTracks(time_);
    played.invoke(*this);
}

// active_ stays set, which is what separates a pause from a stop and lets resume() continue from
// the same time.
void Timeline::pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    paused.invoke(*this);
}

// Does nothing after stop(), since active_ is then false; only play() starts a stopped timeline.
void Timeline::resume() {
    if (!active_ || state_ == PlayState::Playing) return;
    state_ = PlayState::Playing;
    played.invoke(*this);
}

// Covers activation tracks alone. Properties driven by animation tracks keep the last values
// written to them.
void Timeline::applyPostPlayback() {
    if (!bound_) return;
    for (std::size_t i = 0; i < activations_.size(); ++i) {
        SceneObject* o = activations_[i].object.get();
        if (!o) continue;
        switch (bound_->activationTracks[i].postPlayback) {
        case PostPlayback::LeaveAsIs:
            break;
        case PostPlayback::Active:
            o->setActive(true);
            break;
        case PostPlayback::Inactive:
            o->setActive(false);
            break;
        case PostPlayback::Revert:
            o->setActive(activations_[i].activeBefore);
            break;
        }
    }
}

void Timeline::stop() {
    if (!active_) return;
    // The state is reset before objects are switched and listeners run, so a listener that calls
    // stop() again returns at the check above.
    active_ = false;
    state_ = PlayState::Paused;
    time_ = 0;
    applyPostPlayback();
    stopped.invoke(*this);
}

void Timeline::setTime(double t) {
    time_ = std::clamp(t, 0.0, duration());
    // Seeking sends no signals, neither those jumped over nor one exactly at t. While playing,
    // after a seek to 2 the next step sends only signals later than 2.
    entered_ = false;
    evaluateTracks(time_);
}

void Timeline::setPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    if (asset == playableAsset) return;
    playableAsset = std::move(asset);
    // Binding at once means the next advance() finds bound_ up to date and does not start the
    // asset over a second time.
    bind();
    time_ = 0;
    entered_ = true;
    if (active_ && state_ == PlayState::Playing) evaluateTracks(0);
}

void Timeline::describe(TypeBuilder<Timeline>& t) {
    t.base<Component>();
    t.field("playableAsset", &Timeline::playableAsset);
    t.field("playOnAwake", &Timeline::playOnAwake);
    t.property<float>("speed", &Timeline::speed, &Timeline::setSpeed);
    t.op("Play", &Timeline::play);
    t.op("Pause", &Timeline::pause);
    t.op("Resume", &Timeline::resume);
    t.op("Stop", &Timeline::stop);
    // setTime() takes a double, so a lambda adapts it to the float argument registered for data
    // and messages.
    t.op1<float>("SetTime", [](Timeline& tl, float s) { tl.setTime(s); });
}

} // namespace engine
