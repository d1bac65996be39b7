#pragma once
// The scripted trainee: a JSON list of steps that drive a run by injecting input and check it by
// observing the world (log lines, the active scene, objects, label texts). No step calls a component.
//
// Script: {"steps": [{"do": "wait", "seconds": 1}, ...]}. Steps are numbered from 1 in messages.
// "comment" is allowed on the script and on every step; any other unknown key rejects the script.
// Built-in steps (time-outs count world seconds; a step that waits fails when its time-out passes):
//   wait        seconds                passes once that much world time has passed
//   waitLog     text, timeout = 10     a log message containing text was written since the
//                                      frame the previous step passed in (since the script
//                                      began for step 1), after what an earlier waitLog matched
//   expectScene name                   the active scene has that name
//   expectActive / expectInactive  object
//                                      the object (path "a/b" or name) is / is not active in its
//                                      hierarchy; a missing object fails both
//   expectText  object, text           the first component on the object with a registered string
//                                      field "text" holds exactly text
//   expectPlaying object, playing      the video player (else the audio source) on the object is
//                                      playing (true) or not (false)
//   expectQuit  timeout = 10           the application requests quit; must be the last step
//   key         key, hold = 0.1        presses a key, holds it, releases it (only when a key
//                                      injector has been set, see setKeyInjector)
// Expectations are checked once, right after the frame in which the previous step passed (step 1:
// after the first frame).
//
// Other modules add steps with registerStep from their own code; a factory reads the step's
// arguments through StepArgs (a missing or mistyped argument rejects the script with the step named).
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/io/Log.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
class SceneObject;
} // namespace engine

namespace vrs {

using engine::Json;

struct StepResult {
    enum class Status { Running, Passed, Failed };
    Status status = Status::Running;
    std::string reason; // why it failed

    static StepResult running() { return {}; }
    static StepResult passed() { return {Status::Passed, {}}; }
    static StepResult failed(std::string why) { return {Status::Failed, std::move(why)}; }
};

// What a running step sees.
class StepContext {
public:
    StepContext(engine::World& world, const std::vector<engine::LogEntry>& recentLog)
        : world(world), recentLog_(recentLog) {}
    engine::World& world;
    engine::Ticks startTicks = 0;  // world time when the step began
    std::int64_t framesWaited = 0; // frames run since the step began

    engine::Ticks elapsedTicks() const;
    // True once at least seconds of world time have passed since the step began.
    bool elapsed(double seconds) const;
    // Messages not yet consumed by an earlier step (the trainee's own lines left out).
    const std::vector<engine::LogEntry>& recentLog() const { return recentLog_; }
    // Set by a step that consumed only the first n of recentLog() when it passed; otherwise a
    // passing step consumes what was written before the frame it passed in (an input step: before
    // it began), so the messages its input caused stay visible to the next step.
    std::optional<std::size_t> consumed;

private:
    const std::vector<engine::LogEntry>& recentLog_;
};

class ScriptStep {
public:
    virtual ~ScriptStep() = default;
    // When the step becomes current, before the first frame it watches: inject input here.
    virtual void begin(StepContext&) {}
    // Right after begin, then after every frame while the step is current.
    virtual StepResult update(StepContext& ctx) = 0;
    // When the step stops being current for any reason: release held input here.
    virtual void end(StepContext&) {}
    // A step that waits for the application's own quit (the run ends with it).
    virtual bool expectsQuit() const { return false; }
    // A step that injects input leaves every message written since it began (the effects of a
    // press held over several frames) for the next step.
    virtual bool injectsInput() const { return false; }
};

// Presses in begin; lets go once held for a frame and at least hold seconds, or when cut short.
class HoldStep : public ScriptStep {
public:
    using Press = std::function<void(engine::World& world, bool down)>;
    HoldStep(Press press, double hold);
    bool injectsInput() const override { return true; }
    void begin(StepContext& ctx) override;
    StepResult update(StepContext& ctx) override;
    void end(StepContext& ctx) override;

private:
    void release(StepContext& ctx);
    Press press_;
    double hold_;
    bool down_ = false;
};

// A step's arguments, read by its factory. Reading records errors; keys never read are rejected.
class StepArgs {
public:
    explicit StepArgs(const Json& step) : step_(step) {}
    const Json& json() const { return step_; }
    bool has(const std::string& key) const;
    // Required arguments.
    std::string string(const std::string& key);
    double seconds(const std::string& key); // a number >= 0
    // Optional arguments.
    std::string string(const std::string& key, std::string fallback);
    double seconds(const std::string& key, double fallback);
    // Any argument as given (nullptr when missing), for types the readers above don't cover;
    // the caller checks its type and reports through fail.
    const Json* value(const std::string& key) { return get(key); }
    void fail(std::string why);
    const std::vector<std::string>& errors() const { return errors_; }
    // Keys of the step that no read asked for ("do" and "comment" excepted).
    std::vector<std::string> unreadKeys() const;

private:
    const Json* get(const std::string& key);
    const Json& step_;
    std::set<std::string> read_;
    std::vector<std::string> errors_;
};

using StepFactory = std::function<std::unique_ptr<ScriptStep>(StepArgs& args)>;

// Presses and releases keys in a world's input, for the "key" step.
struct KeyInjector {
    std::function<void(engine::World&, const std::string& key, bool down)> setKey;
    // Whether a key name is known, checked when the script is read; empty accepts every name.
    std::function<bool(const std::string& key)> isKey;
};

class ScriptedTrainee {
public:
    enum class State { Running, Passed, Failed };

    // Step registry, shared by every trainee of the process. A later registration replaces an
    // earlier one of the same name.
    static void registerStep(const std::string& name, StepFactory factory);
    static bool hasStep(const std::string& name);
    static std::vector<std::string> stepNames();
    // Registers the "key" step on top of the given injector.
    static void setKeyInjector(KeyInjector injector);

    // A script; null with error naming the step when it is rejected.
    static std::unique_ptr<ScriptedTrainee> fromJson(const Json& script, std::string& error);
    static std::unique_ptr<ScriptedTrainee> fromText(std::string_view text, std::string& error);
    static std::unique_ptr<ScriptedTrainee> fromFile(const std::filesystem::path& file, std::string& error);

    ~ScriptedTrainee();
    ScriptedTrainee(const ScriptedTrainee&) = delete;
    ScriptedTrainee& operator=(const ScriptedTrainee&) = delete;

    // Starts watching the world's log and begins step 1. The world must outlive the trainee.
    void attach(engine::World& world);
    // After every frame: runs the current step, and the next ones while they pass at once.
    void afterFrame();
    // Ends the script early (quit, time cap); a script still running fails with why.
    void stop(const std::string& why);

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    // Whether the current step waits for the application's quit.
    bool expectsQuit() const;
    std::size_t stepCount() const { return steps_.size(); }
    // 0-based; stepCount() once every step passed.
    std::size_t currentStep() const { return current_; }
    // "step 3 (expectActive): object 'Beacon' is missing"; empty unless failed.
    const std::string& failure() const { return failure_; }

private:
    struct Step {
        std::string name;
        std::unique_ptr<ScriptStep> step;
    };
    ScriptedTrainee() = default;
    void beginCurrent();
    void endCurrent();
    void fail(const std::string& why);
    void note(engine::LogKind kind, const std::string& message);

    std::vector<Step> steps_;
    std::size_t current_ = 0;
    State state_ = State::Running;
    std::string failure_;
    engine::World* world_ = nullptr;
    std::optional<engine::Log::SinkId> sink_;
    std::vector<engine::LogEntry> recent_;
    std::vector<std::int64_t> recentFrame_; // the frame each of recent_ was written in
    std::size_t recentAtBegin_ = 0;         // how many were there when the current step began
    std::int64_t frame_ = 0;
    std::unique_ptr<StepContext> ctx_;
    bool writing_ = false;
};

// Objects by path ("a/b", from a scene root) or by name, in every loaded scene, inactive ones too. A
// path segment "b[2]" is the third of the siblings named b.
std::vector<engine::SceneObject*> findScriptObjects(engine::World& world, std::string_view nameOrPath);
// The label text of an object: the first component with a registered string field "text".
std::optional<std::string> labelText(const engine::SceneObject& object);

} // namespace vrs
