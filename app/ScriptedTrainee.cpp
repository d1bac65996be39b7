/*
 * Plays a JSON list of steps against the world, one at a time, and stops at the first that fails.
 * fromFile reads, fromText parses and fromJson checks the script and builds its steps through a
 * registry of factories, so mistakes in it surface before a frame runs. attach starts collecting
 * log entries and begins the first step; afterFrame, called after each frame, updates the current
 * step and moves on through as many as pass. The collected entries are shared by the steps, and
 * endCurrent decides which of them the next step still sees.
 */
#include "app/ScriptedTrainee.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/io/Files.h"
#include "engine/video/VideoPlayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vrs {

namespace {

// World seconds, used by waitLog and expectQuit when the script gives no "timeout".
constexpr double kDefaultTimeout = 10.0;
constexpr double kDefaultHold = 0.1;

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// With 0 seconds it passes at its first update, without costing a frame.
class WaitStep : public ScriptStep {
public:
    explicit WaitStep(double s) : seconds_(s) {}
    StepResult update(StepContext& ctx) override {
        return ctx.elapsed(seconds_) ? StepResult::passed() : StepResult::running();
    }

private:
    double seconds_;
};

// Searches the whole collected log, including entries from before this step began. A message
// logged in the frame in which the previous step passed can therefore still be found.
class WaitLogStep : public ScriptStep {
public:
    WaitLogStep(std::string text, double timeout) : text_(std::move(text)), timeout_(timeout) {}
    StepResult update(StepContext& ctx) override {
        const auto& log = ctx.recentLog();
        // The oldest match wins. A match at index 2 sets consumed to 3, so entries 0 to 2 are
        // dropped and the rest stay.
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].message.find(text_) != std::string::npos) {
                ctx.consumed = i + 1; // later messages of the same frame stay for the next step
                return StepResult::passed();
            }
        // Tested after the search, so a message that arrives in the frame in which time runs out
        // still counts.
        if (ctx.elapsed(timeout_))
            return StepResult::failed(
                fmt::format("no log message containing '{}' within {} s", text_, timeout_));
        return StepResult::running();
    }

private:
    std::string text_;
    double timeout_;
};

// Decides at its first update and does not wait. A script that expects a scene change puts a wait
// or waitLog step in front.
class ExpectSceneStep : public ScriptStep {
public:
    explicit ExpectSceneStep(std::string name) : name_(std::move(name)) {}
    StepResult update(StepContext& ctx) override {
        engine::Scene* s = ctx.world.activeScene();
        if (!s) return StepResult::failed("no scene is active, expected " + inQuotes(name_));
        if (s->name() != name_)
            return StepResult::failed("the active scene is " + inQuotes(s->name()) + ", expected " +
                                      inQuotes(name_));
        return StepResult::passed();
    }

private:
    std::string name_;
};

class ExpectActiveStep : public ScriptStep {
public:
    ExpectActiveStep(std::string object, bool active) : object_(std::move(object)), active_(active) {}
    StepResult update(StepContext& ctx) override {
        auto found = findScriptObjects(ctx.world, object_);
        if (found.empty()) return StepResult::failed("object " + inQuotes(object_) + " is missing");
        // One active object of the name is enough. With two objects "Door", one of them active,
        // expectActive passes and expectInactive fails.
        bool anyActive = false;
        for (auto* o : found)
            anyActive = anyActive || o->activeInHierarchy();
        if (anyActive == active_) return StepResult::passed();
        return StepResult::failed("object " + inQuotes(object_) + (active_ ? " is inactive" : " is active"));
    }

private:
    std::string object_;
    bool active_;
};

class ExpectTextStep : public ScriptStep {
public:
    ExpectTextStep(std::string object, std::string text)
        : object_(std::move(object)), text_(std::move(text)) {}
    StepResult update(StepContext& ctx) override {
        auto found = findScriptObjects(ctx.world, object_);
        if (found.empty()) return StepResult::failed("object " + inQuotes(object_) + " is missing");
        // Only the first object found is read, and its text must match exactly, including case and
        // spaces.
        auto text = labelText(*found.front());
        if (!text)
            return StepResult::failed("object " + inQuotes(object_) + " has no component with a text field");
        if (*text != text_)
            return StepResult::failed(
                fmt::format("the text of '{}' is \"{}\", expected \"{}\"", object_, *text, text_));
        return StepResult::passed();
    }

private:
    std::string object_;
    std::string text_;
};

// A video player or audio source on the object is playing, or not.
class ExpectPlayingStep : public ScriptStep {
public:
    ExpectPlayingStep(std::string object, bool playing) : object_(std::move(object)), playing_(playing) {}
    StepResult update(StepContext& ctx) override {
        auto found = findScriptObjects(ctx.world, object_);
        if (found.empty()) return StepResult::failed("object " + inQuotes(object_) + " is missing");
        // The first object of that name that has a player.
        std::optional<bool> now;
        // On one object a video player is preferred to an audio source. Objects with neither are
        // passed over, and the first player found decides even if a later object would match.
        for (auto* o : found) {
            if (auto* video = o->getComponent<engine::VideoPlayer>())
                now = video->isPlaying();
            else if (auto* audio = o->getComponent<engine::AudioSource>())
                now = audio->isPlaying();
            if (now) break;
        }
        if (!now)
            return StepResult::failed("object " + inQuotes(object_) + " has no video player or audio source");
        if (*now == playing_) return StepResult::passed();
        return StepResult::failed("object " + inQuotes(object_) +
                                  (playing_ ? " is not playing" : " is playing"));
    }

private:
    std::string object_;
    bool playing_;
};

class ExpectQuitStep : public ScriptStep {
public:
    explicit ExpectQuitStep(double timeout) : timeout_(timeout) {}
    StepResult update(StepContext& ctx) override {
        if (ctx.world.quitRequested()) return StepResult::passed();
        if (ctx.elapsed(timeout_))
            return StepResult::failed(fmt::format("the application did not quit within {} s", timeout_));
        return StepResult::running();
    }
    // fromJson uses this to insist that the step is the script's last.
    bool expectsQuit() const override { return true; }

private:
    double timeout_;
};

// The factories report bad arguments through StepArgs and may still return a step; fromJson then
// rejects the script, so such a step does not run.
std::map<std::string, StepFactory> builtinSteps() {
    std::map<std::string, StepFactory> m;
    m["wait"] = [](StepArgs& a) { return std::make_unique<WaitStep>(a.seconds("seconds")); };
    m["waitLog"] = [](StepArgs& a) {
        // Read in its own statement because C++ leaves the evaluation order of call arguments
        // open, and fromJson reports only the first error. This keeps the message the same for the
        // same mistake.
        auto text = a.string("text");
        return std::make_unique<WaitLogStep>(text, a.seconds("timeout", kDefaultTimeout));
    };
    m["expectScene"] = [](StepArgs& a) { return std::make_unique<ExpectSceneStep>(a.string("name")); };
    m["expectActive"] = [](StepArgs& a) {
        return std::make_unique<ExpectActiveStep>(a.string("object"), true);
    };
    m["expectInactive"] = [](StepArgs& a) {
        return std::make_unique<ExpectActiveStep>(a.string("object"), false);
    };
    m["expectText"] = [](StepArgs& a) {
        auto object = a.string("object");
        return std::make_unique<ExpectTextStep>(object, a.string("text"));
    };
    m["expectPlaying"] = [](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        auto object = a.string("object");
        // There is no default: a script has to say whether it expects playing or silence.
        const Json* v = a.value("playing");
        if (!v || !v->is_boolean()) {
            a.fail("'playing' must be true or false");
            return nullptr;
        }
        return std::make_unique<ExpectPlayingStep>(object, v->get<bool>());
    };
    m["expectQuit"] = [](StepArgs& a) {
        return std::make_unique<ExpectQuitStep>(a.seconds("timeout", kDefaultTimeout));
    };
    return m;
}

// Filled with the built-in steps on first use, so steps can be registered at any time, and one
// registered under a built-in name replaces it.
std::map<std::string, StepFactory>& registry() {
    static std::map<std::string, StepFactory> steps = builtinSteps();
    return steps;
}

// Keys a step may carry although no factory reads them: its name and a free remark.
bool allowedKey(const std::string& key) {
    return key == "do" || key == "comment";
}

} // namespace

engine::Ticks StepContext::elapsedTicks() const {
    return world.time().ticks() - startTicks;
}

bool StepContext::elapsed(double seconds) const {
    // Reaching the exact tick counts as elapsed. The time is world time since the step began, so
    // it does not depend on how fast frames are computed.
    return elapsedTicks() >= engine::secondsToTicks(seconds);
}

bool StepArgs::has(const std::string& key) const {
    return step_.contains(key);
}

// Marks the key as read even when it is absent. Optional arguments thus count as known, and
// unreadKeys finds only keys no factory asked for. The pointer leads into the script's JSON and is
// null when the key is missing.
const Json* StepArgs::get(const std::string& key) {
    read_.insert(key);
    auto it = step_.find(key);
    return it == step_.end() ? nullptr : &*it;
}

// A missing or wrong value is recorded and an empty string returned, so the factory can carry on;
// fromJson checks the errors afterwards.
std::string StepArgs::string(const std::string& key) {
    const Json* v = get(key);
    if (!v) {
        fail("missing argument " + inQuotes(key));
        return {};
    }
    if (!v->is_string()) {
        fail(inQuotes(key) + " must be a string");
        return {};
    }
    return v->get<std::string>();
}

std::string StepArgs::string(const std::string& key, std::string fallback) {
    // The fallback covers only a missing key. A value of the wrong type is still an error.
    if (has(key)) return string(key);
    read_.insert(key);
    return fallback;
}

double StepArgs::seconds(const std::string& key) {
    const Json* v = get(key);
    if (!v) {
        fail("missing argument " + inQuotes(key));
        return 0;
    }
    // The type is tested first, because get<double>() throws on a string.
    if (!v->is_number() || v->get<double>() < 0) {
        fail(inQuotes(key) + " must be a number of seconds, 0 or more");
        return 0;
    }
    return v->get<double>();
}

double StepArgs::seconds(const std::string& key, double fallback) {
    if (!has(key)) {
        read_.insert(key);
        return fallback;
    }
    return seconds(key);
}

void StepArgs::fail(std::string why) {
    errors_.push_back(std::move(why));
}

// Catches misspelt arguments: with {"do": "waitLog", "text": "x", "timout": 5} it returns
// "timout", which would otherwise be ignored in favour of the default.
std::vector<std::string> StepArgs::unreadKeys() const {
    std::vector<std::string> out;
    for (auto it = step_.begin(); it != step_.end(); ++it)
        if (!allowedKey(it.key()) && !read_.count(it.key())) out.push_back(it.key());
    return out;
}

// Affects only scripts read afterwards, since fromJson looks the factories up while it builds the
// steps.
void ScriptedTrainee::registerStep(const std::string& name, StepFactory factory) {
    registry()[name] = std::move(factory);
}

bool ScriptedTrainee::hasStep(const std::string& name) {
    return registry().count(name) > 0;
}

std::vector<std::string> ScriptedTrainee::stepNames() {
    std::vector<std::string> out;
    for (auto& [n, f] : registry())
        out.push_back(n);
    return out;
}

HoldStep::HoldStep(Press press, double hold) : press_(std::move(press)), hold_(hold) {}

// Presses between frames, so the world's next frame is the first to run with the key down.
void HoldStep::begin(StepContext& ctx) {
    press_(ctx.world, true);
    down_ = true;
}

StepResult HoldStep::update(StepContext& ctx) {
    // Held for at least one frame, so the press is seen even with a hold of 0.
    if (ctx.framesWaited < 1 || !ctx.elapsed(hold_)) return StepResult::running();
    // Released here on a normal pass. The end() that follows finds down_ false and does nothing.
    release(ctx);
    return StepResult::passed();
}

// Needed when the step ends without passing, such as a stop() while the key is held; without it
// the key would stay down.
void HoldStep::end(StepContext& ctx) {
    release(ctx);
}

// The flag limits each press to one release, whichever of update and end comes first.
void HoldStep::release(StepContext& ctx) {
    if (!down_) return;
    down_ = false;
    press_(ctx.world, false);
}

void ScriptedTrainee::setKeyInjector(KeyInjector injector) {
    // Shared by the factory and the steps it makes, so the injector lives as long as a step needs
    // it, even if another one is registered later.
    auto shared = std::make_shared<const KeyInjector>(std::move(injector));
    registerStep("key", [shared](StepArgs& a) -> std::unique_ptr<ScriptStep> {
        auto key = a.string("key");
        double hold = a.seconds("hold", kDefaultHold);
        // Checked while the script is read, so a wrong key name rejects the script before the run.
        // Without an isKey function no name is rejected here.
        if (!key.empty() && shared->isKey && !shared->isKey(key)) a.fail("unknown key " + inQuotes(key));
        return std::make_unique<HoldStep>(
            [shared, key](engine::World& w, bool down) { shared->setKey(w, key, down); }, hold);
    });
}

std::unique_ptr<ScriptedTrainee> ScriptedTrainee::fromJson(const Json& script, std::string& error) {
    // contains() has to come before the lookup, since operator[] on a const JSON object requires
    // the key to exist.
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array()) {
        error = "a script is a JSON object with a list \"steps\"";
        return nullptr;
    }
    for (auto it = script.begin(); it != script.end(); ++it)
        if (it.key() != "steps" && it.key() != "comment") {
            error = "unknown key " + inQuotes(it.key()) + " in the script";
            return nullptr;
        }
    std::unique_ptr<ScriptedTrainee> t(new ScriptedTrainee());
    const Json& steps = script["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Json& s = steps[i];
        // Steps are counted from 1 in messages: the first entry is "step 1".
        std::string where = fmt::format("step {}", i + 1);
        if (!s.is_object() || !s.contains("do") || !s["do"].is_string()) {
            error = where + ": a step is an object with a \"do\" name";
            return nullptr;
        }
        std::string name = s["do"].get<std::string>();
        where += " (" + name + ")";
        auto it = registry().find(name);
        if (it == registry().end()) {
            error = where + ": unknown step " + inQuotes(name);
            return nullptr;
        }
        StepArgs args(s);
        auto step = it->second(args);
        // Possible only after the factory has run, which is when the read keys are known. These
        // errors are added last and only the first is shown: {"do": "wait", "second": 1} reports
        // the missing 'seconds', not the unknown 'second'.
        for (auto& k : args.unreadKeys())
            args.fail("unknown argument " + inQuotes(k));
        if (!args.errors().empty() || !step) {
            error = where + ": " + (args.errors().empty() ? std::string("rejected") : args.errors().front());
            return nullptr;
        }
        // In a list of 3 steps expectQuit is accepted only at index 2, where i + 1 equals 3.
        if (step->expectsQuit() && i + 1 != steps.size()) {
            error = where + ": must be the last step, since the run ends with the quit";
            return nullptr;
        }
        t->steps_.push_back(Step{name, std::move(step)});
    }
    return t;
}

std::unique_ptr<ScriptedTrainee> ScriptedTrainee::fromText(std::string_view text, std::string& error) {
    Json j;
    std::string why;
    if (!engine::parseJson(text, j, &why)) {
        error = "not valid JSON: " + why;
        return nullptr;
    }
    return fromJson(j, error);
}

std::unique_ptr<ScriptedTrainee> ScriptedTrainee::fromFile(const std::filesystem::path& file,
                                                           std::string& error) {
    auto text = engine::readFile(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    auto t = fromText(*text, error);
    // Puts the file name in front of the reason, which may already name a step.
    if (!t) error = file.string() + ": " + error;
    return t;
}

// The sink holds a pointer to this object, so it must go before the object does. The world
// therefore has to outlive an attached trainee.
ScriptedTrainee::~ScriptedTrainee() {
    if (world_ && sink_) world_->log().removeSink(*sink_);
}

void ScriptedTrainee::attach(engine::World& world) {
    world_ = &world;
    sink_ = world.log().addSink([this](const engine::LogEntry& e) {
        // Skips the script's own notes. Otherwise the line that reports a passed or failed step
        // could satisfy a later waitLog.
        if (writing_) return;
        // recent_ and recentFrame_ run in parallel: entry i was logged in frame recentFrame_[i].
        // Add to both and erase from both together.
        recent_.push_back(e);
        recentFrame_.push_back(frame_);
    });
    ctx_ = std::make_unique<StepContext>(world, recent_);
    note(engine::LogKind::Log, fmt::format("Script started: {} steps", steps_.size()));
    if (steps_.empty()) {
        state_ = State::Passed;
        note(engine::LogKind::Log, "Script passed: no steps");
        return;
    }
    beginCurrent();
}

void ScriptedTrainee::beginCurrent() {
    ctx_->startTicks = world_->time().ticks();
    ctx_->framesWaited = 0;
    ctx_->consumed.reset();
    // Taken before begin(), so what the world logs in answer to an input pressed there lies after
    // the mark and survives endCurrent.
    recentAtBegin_ = recent_.size();
    steps_[current_].step->begin(*ctx_);
}

void ScriptedTrainee::endCurrent() {
    steps_[current_].step->end(*ctx_);
    // Number of oldest entries to drop. A step that set consumed drops just those, so 3 of 5
    // leaves 2. A step that injects input drops what was there before it began and keeps the
    // reactions. Other steps drop earlier frames and keep the current one; frame numbers only
    // grow, so counting from the front is enough.
    std::size_t n = 0;
    if (ctx_->consumed)
        n = std::min(*ctx_->consumed, recent_.size());
    else if (steps_[current_].step->injectsInput())
        n = std::min(recentAtBegin_, recent_.size());
    else
        while (n < recentFrame_.size() && recentFrame_[n] < frame_)
            ++n;
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(n));
    recentFrame_.erase(recentFrame_.begin(), recentFrame_.begin() + static_cast<std::ptrdiff_t>(n));
}

void ScriptedTrainee::afterFrame() {
    if (state_ != State::Running || !world_) return;
    // Counts for the step already under way. One begun in the loop below starts at 0, which makes
    // a HoldStep wait for a real frame before it releases.
    ++ctx_->framesWaited;
    // Advances the frame number on every way out of the function, and only then: endCurrent still
    // compares with the frame just run, and entries logged later belong to the next one.
    struct NextFrame {
        std::int64_t& f;
        ~NextFrame() { ++f; }
    } next{frame_};
    for (;;) {
        Step& s = steps_[current_];
        StepResult r = s.step->update(*ctx_);
        // The step stays current and is updated again after the next frame.
        if (r.status == StepResult::Status::Running) return;
        if (r.status == StepResult::Status::Failed) return fail(r.reason);
        endCurrent();
        note(engine::LogKind::Log, fmt::format("Script step {} ({}) passed", current_ + 1, s.name));
        // The index moves only after endCurrent and the note, which both still refer to the
        // finished step.
        if (++current_ == steps_.size()) {
            state_ = State::Passed;
            note(engine::LogKind::Log, fmt::format("Script passed: all {} steps held", steps_.size()));
            return;
        }
        // The loop goes on with the new step at once, so a row of checks that need no time all run
        // in the same frame, against the same state of the world.
        beginCurrent();
    }
}

// Fails the current step when the run ends from outside. After the script has passed or failed it
// changes nothing, so an earlier result stands.
void ScriptedTrainee::stop(const std::string& why) {
    if (state_ == State::Running && world_) fail(why);
}

bool ScriptedTrainee::expectsQuit() const {
    return state_ == State::Running && current_ < steps_.size() && steps_[current_].step->expectsQuit();
}

void ScriptedTrainee::fail(const std::string& why) {
    // Gives the step its end() first, so an input still held is released before the failure is
    // reported.
    endCurrent();
    state_ = State::Failed;
    failure_ = fmt::format("step {} ({}): {}", current_ + 1, steps_[current_].name, why);
    note(engine::LogKind::Error, "Script failed at " + failure_);
}

void ScriptedTrainee::note(engine::LogKind kind, const std::string& message) {
    // Set only around the write, during which the sink is to ignore what arrives.
    writing_ = true;
    world_->log().write(kind, message);
    writing_ = false;
}

namespace {

// One segment of a path: "Name", or "Name[2]" for the third object of that name among its siblings
// (copies of one template share their name).
engine::SceneObject* pick(const std::vector<std::unique_ptr<engine::SceneObject>>& list,
                          std::string_view part) {
    // Without brackets the first match is taken, so "Box" and "Box[0]" mean the same object.
    int index = 0;
    if (part.ends_with(']')) {
        auto open = part.rfind('[');
        if (open == std::string_view::npos) return nullptr;
        // For "Box[2]" the bracket is at 3 and the length is 6, so 6 - 3 - 2 = 1 character is
        // taken: "2".
        auto digits = part.substr(open + 1, part.size() - open - 2);
        // Turns down "Box[]" and "Box[-1]" before std::stoi, which would throw on the first and
        // accept the second.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return nullptr;
        index = std::stoi(std::string(digits));
        part = part.substr(0, open);
    }
    // The index falls only for objects that match the name and are not being destroyed, because &&
    // stops at the first false test. For "Box[2]" two boxes are passed over and the third is
    // returned.
    for (auto& o : list)
        if (o->name() == part && !o->destroyPending() && index-- == 0) return o.get();
    return nullptr;
}

// Goes down one level per segment: "Rack/Box[1]" picks "Rack" among the roots and then the second
// "Box" among its children. Null as soon as a segment has no match.
engine::SceneObject* findIndexed(const engine::Scene& scene, std::string_view path) {
    const std::vector<std::unique_ptr<engine::SceneObject>>* list = &scene.roots();
    engine::SceneObject* found = nullptr;
    for (;;) {
        auto slash = path.find('/');
        found = pick(*list, path.substr(0, slash));
        if (!found || slash == std::string_view::npos) return found;
        list = &found->children();
        path.remove_prefix(slash + 1);
    }
}

} // namespace

// The brackets are looked for first, because an indexed path may contain slashes as well. Indexed
// names and paths give at most one object per loaded scene, a plain name every object called that.
// Callers treat an empty result as a missing object.
std::vector<engine::SceneObject*> findScriptObjects(engine::World& world, std::string_view nameOrPath) {
    std::vector<engine::SceneObject*> out;
    if (nameOrPath.empty()) return out;
    if (nameOrPath.find('[') != std::string_view::npos) {
        for (engine::Scene* s : world.loadedScenes())
            if (auto* o = findIndexed(*s, nameOrPath)) out.push_back(o);
        return out;
    }
    if (nameOrPath.find('/') != std::string_view::npos) {
        for (engine::Scene* s : world.loadedScenes())
            if (auto* o = s->find(nameOrPath)) out.push_back(o);
        return out;
    }
    world.forEachObject(
        [&](engine::SceneObject& o) {
            if (o.name() == nameOrPath && !o.destroyPending()) out.push_back(&o);
        },
        true);
    return out;
}

// Finds the text through the type registry instead of known label classes, so it works for a
// component of any registered type with a string field "text". The first such component wins;
// empty when there is none.
std::optional<std::string> labelText(const engine::SceneObject& object) {
    auto& reg = engine::TypeRegistry::instance();
    for (auto& c : object.components()) {
        const engine::TypeInfo* type = c->destroyPending() ? nullptr : reg.of(*c);
        if (!type || !type->fromComponent) continue;
        // The field may belong to a nested object, so the write below uses the object found with
        // it and not the component.
        auto field = reg.findField(*type, type->fromComponent(c.get()), "text");
        // Plain string fields and string properties (a label's setter) alike.
        if (!field || field.field->valueType != "string" || !field.field->write) continue;
        Json value;
        engine::WriteContext wc;
        // The registry hands values out as JSON, so the text takes this way and is then read back
        // as a string.
        field.field->write(field.object, value, wc);
        if (value.is_string()) return value.get<std::string>();
    }
    return std::nullopt;
}

} // namespace vrs
