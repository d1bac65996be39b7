// The scripted trainee's steps on a headless world, frame by frame.
#include "app/RegisterTypes.h"
#include "app/ScriptedTrainee.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

using engine::secondsToTicks;
using engine::World;
using vrs::ScriptedTrainee;
using State = ScriptedTrainee::State;

// Label-like components, known only through the registry.
struct PlainLabel : engine::Component {
    std::string text;
    static void describe(engine::TypeBuilder<PlainLabel>& t) {
        t.base<engine::Component>();
        t.field("text", &PlainLabel::text);
    }
};
struct SetterLabel : engine::Component {
    std::string stored;
    const std::string& getText() const { return stored; }
    void setText(const std::string& s) { stored = s; }
    static void describe(engine::TypeBuilder<SetterLabel>& t) {
        t.base<engine::Component>();
        t.property<std::string>("text", &SetterLabel::getText, &SetterLabel::setText);
    }
};
struct NumberText : engine::Component {
    int text = 7; // not a string: not a label
    static void describe(engine::TypeBuilder<NumberText>& t) {
        t.base<engine::Component>();
        t.field("text", &NumberText::text);
    }
};

class Trainee : public testing::Test {
protected:
    void SetUp() override {
        vrs::registerAllTypes();
        engine::registerComponent<PlainLabel>("TestPlainLabel");
        engine::registerComponent<SetterLabel>("TestSetterLabel");
        engine::registerComponent<NumberText>("TestNumberText");
    }
    std::unique_ptr<ScriptedTrainee> script(const std::string& steps) {
        std::string error;
        auto t = ScriptedTrainee::fromText(R"({"steps": [)" + steps + "]}", error);
        EXPECT_TRUE(t) << error;
        if (t) t->attach(world);
        return t;
    }
    // Steps until the script ends (or a bound); returns the world time then.
    double run(ScriptedTrainee& t, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && t.running(); ++i) {
            world.step();
            t.afterFrame();
        }
        return world.time().timeAsDouble();
    }
    World world;
};

TEST_F(Trainee, TimeOutsFailAtTheirWorldTimeCountedFromTheStepsBeginning) {
    struct Row {
        std::string steps;
        double failsAt;
        std::string failure;
    };
    const Row rows[] = {
        {R"({"do": "waitLog", "text": "never", "timeout": 1})", 1.0,
         "step 1 (waitLog): no log message containing 'never' within 1 s"},
        {R"({"do": "wait", "seconds": 0.5}, {"do": "waitLog", "text": "never", "timeout": 0.3})", 0.8,
         "step 2 (waitLog)"},
        {R"({"do": "expectQuit", "timeout": 0.4})", 0.4,
         "step 1 (expectQuit): the application did not quit within 0.4 s"},
    };
    for (auto& row : rows) {
        World w;
        std::string error;
        auto t = ScriptedTrainee::fromText(R"({"steps": [)" + row.steps + "]}", error);
        ASSERT_TRUE(t) << error;
        t->attach(w);
        engine::Ticks failedAt = -1;
        for (int i = 0; i < 200 && t->running(); ++i) {
            w.step();
            t->afterFrame();
            if (!t->running()) failedAt = w.time().ticks();
        }
        EXPECT_EQ(t->state(), State::Failed) << row.steps;
        EXPECT_EQ(failedAt, secondsToTicks(row.failsAt)) << row.steps;
        EXPECT_NE(t->failure().find(row.failure), std::string::npos) << t->failure();
    }
}

TEST_F(Trainee, WaitLogSeesOnlyLinesWrittenSinceThePreviousStepEnded) {
    struct Row {
        double logAt; // world time after which the test writes the line
        std::string text;
        State result;
    };
    const Row rows[] = {
        {0.2, "ping", State::Failed},   // during the wait: too early
        {0.7, "ping", State::Passed},   // after the wait passed
        {0.7, "pong", State::Failed},   // not the text waited for
        {0.7, "xpingx", State::Passed}, // containing is enough
    };
    for (auto& row : rows) {
        World w;
        std::string error;
        auto t = ScriptedTrainee::fromText(
            R"({"steps": [{"do": "wait", "seconds": 0.5}, {"do": "waitLog", "text": "ping", "timeout": 1}]})",
            error);
        ASSERT_TRUE(t) << error;
        t->attach(w);
        bool logged = false;
        for (int i = 0; i < 200 && t->running(); ++i) {
            w.step();
            t->afterFrame();
            if (!logged && w.time().ticks() >= secondsToTicks(row.logAt)) {
                w.log().info(row.text);
                logged = true;
            }
        }
        EXPECT_EQ(t->state(), row.result) << row.logAt << " " << row.text << ": " << t->failure();
    }
}

TEST_F(Trainee, MessagesOfOneFrameServeConsecutiveStepsInTheirOrder) {
    struct Row {
        const char* steps;
        State result;
    };
    const Row rows[] = {
        {R"({"do": "waitLog", "text": "first"}, {"do": "waitLog", "text": "second", "timeout": 0.5})",
         State::Passed},
        // a waitLog consumes what came before its match
        {R"({"do": "waitLog", "text": "second"}, {"do": "waitLog", "text": "first", "timeout": 0.5})",
         State::Failed},
        // the frame a step passes in stays visible to the next step
        {R"({"do": "wait", "seconds": 0.3}, {"do": "waitLog", "text": "second", "timeout": 0.5})",
         State::Passed},
        {R"({"do": "wait", "seconds": 0.2}, {"do": "waitLog", "text": "second", "timeout": 0.5})",
         State::Passed},
        {R"({"do": "wait", "seconds": 0.4}, {"do": "waitLog", "text": "second", "timeout": 0.5})",
         State::Failed},
    };
    for (auto& row : rows) {
        World w;
        std::string error;
        auto t = ScriptedTrainee::fromText(std::string(R"({"steps": [)") + row.steps + "]}", error);
        ASSERT_TRUE(t) << error;
        t->attach(w);
        for (int i = 0; i < 200 && t->running(); ++i) {
            w.step();
            if (i == 14) { // the frame that ends at 0.3 s
                w.log().info("first");
                w.log().info("second");
            }
            t->afterFrame();
        }
        EXPECT_EQ(t->state(), row.result) << row.steps << ": " << t->failure();
    }
}

TEST_F(Trainee, ItsOwnLinesDoNotSatisfyWaitLog) {
    auto t = script(R"({"do": "wait", "seconds": 0.1}, {"do": "waitLog", "text": "passed", "timeout": 0.5})");
    run(*t);
    EXPECT_EQ(t->state(), State::Failed);
}

TEST_F(Trainee, ExpectActiveAndInactive) {
    auto& s = world.createScene("Main");
    s.createObject("On");
    s.createObject("OffSelf").setActive(false);
    auto& parent = s.createObject("Parent");
    s.createObject("Child", &parent);
    parent.setActive(false);
    struct Row {
        std::string step, object;
        bool passes;
        std::string reason;
    };
    const Row rows[] = {
        {"expectActive", "On", true, ""},
        {"expectInactive", "On", false, "object 'On' is active"},
        {"expectInactive", "OffSelf", true, ""},
        {"expectActive", "OffSelf", false, "object 'OffSelf' is inactive"},
        {"expectInactive", "Parent/Child", true, ""}, // active itself, but its parent is not
        {"expectInactive", "Child", true, ""},
        {"expectActive", "Parent/Child", false, "is inactive"},
        {"expectActive", "Ghost", false, "object 'Ghost' is missing"},
        {"expectInactive", "Ghost", false, "object 'Ghost' is missing"},
        {"expectInactive", "On/Child", false, "is missing"},
    };
    for (auto& row : rows) {
        auto t = script(R"({"do": ")" + row.step + R"(", "object": ")" + row.object + R"("})");
        run(*t);
        EXPECT_EQ(t->state(), row.passes ? State::Passed : State::Failed) << row.step << " " << row.object;
        if (!row.passes) {
            EXPECT_NE(t->failure().find(row.reason), std::string::npos) << t->failure();
        }
    }
}

TEST_F(Trainee, AnIndexInAPathPicksOneOfTheSiblingsOfOneName) {
    auto& s = world.createScene("Main");
    auto& list = s.createObject("List");
    for (int i = 0; i < 3; ++i)
        s.createObject("Copy", &list).addComponent<PlainLabel>().text = "entry " + std::to_string(i);
    s.createObject("Copy", &list).setActive(false);
    struct Row {
        std::string step, object, value;
        bool passes;
    };
    const Row rows[] = {
        {"expectText", "List/Copy", "entry 0", true},    {"expectText", "List/Copy[0]", "entry 0", true},
        {"expectText", "List/Copy[2]", "entry 2", true}, {"expectInactive", "List/Copy[3]", "", true},
        {"expectActive", "List/Copy[4]", "", false}, // missing
        {"expectActive", "List[0]/Copy[1]", "", true},   {"expectActive", "List/Copy[x]", "", false},
        {"expectActive", "List/Copy[]", "", false},
    };
    for (auto& row : rows) {
        std::string step = R"({"do": ")" + row.step + R"(", "object": ")" + row.object + R"(")";
        if (!row.value.empty()) step += R"(, "text": ")" + row.value + R"(")";
        auto t = script(step + "}");
        run(*t);
        EXPECT_EQ(t->state(), row.passes ? State::Passed : State::Failed)
            << row.object << ": " << t->failure();
    }
}

TEST_F(Trainee, ExpectTextReadsTheFirstStringTextFieldThroughTheRegistry) {
    auto& s = world.createScene("Main");
    s.createObject("Plain").addComponent<PlainLabel>().text = "Hello";
    s.createObject("Setter").addComponent<SetterLabel>().setText("Via setter");
    auto& mixed = s.createObject("Mixed");
    mixed.addComponent<NumberText>();
    mixed.addComponent<PlainLabel>().text = "Second";
    mixed.addComponent<SetterLabel>().setText("Third");
    s.createObject("Numbers").addComponent<NumberText>();
    s.createObject("Hidden").addComponent<PlainLabel>().text = "Still readable";
    s.find("Hidden")->setActive(false);
    struct Row {
        std::string object, text;
        bool passes;
        std::string reason;
    };
    const Row rows[] = {
        {"Plain", "Hello", true, ""},
        {"Plain", "Hell", false, "the text of 'Plain' is \"Hello\", expected \"Hell\""},
        {"Setter", "Via setter", true, ""},
        {"Mixed", "Second", true, ""},
        {"Mixed", "Third", false, "is \"Second\""},
        {"Numbers", "7", false, "object 'Numbers' has no component with a text field"},
        {"Hidden", "Still readable", true, ""},
        {"Nobody", "x", false, "object 'Nobody' is missing"},
    };
    for (auto& row : rows) {
        auto t = script(R"({"do": "expectText", "object": ")" + row.object + R"(", "text": ")" + row.text +
                        R"("})");
        run(*t);
        EXPECT_EQ(t->state(), row.passes ? State::Passed : State::Failed) << row.object << " " << row.text;
        if (!row.passes) {
            EXPECT_NE(t->failure().find(row.reason), std::string::npos) << t->failure();
        }
    }
}

TEST_F(Trainee, ExpectSceneNamesTheActiveScene) {
    world.createScene("First");
    world.setActiveScene(world.createScene("Second"));
    auto good = script(R"({"do": "expectScene", "name": "Second"})");
    run(*good);
    EXPECT_EQ(good->state(), State::Passed);
    auto bad = script(R"({"do": "expectScene", "name": "First"})");
    run(*bad);
    EXPECT_EQ(bad->failure(), "step 1 (expectScene): the active scene is 'Second', expected 'First'");
}

TEST_F(Trainee, ExpectationsAfterAPassingStepAreCheckedInTheSameFrame) {
    world.createScene("Main").createObject("Blink");
    auto t = script(R"({"do": "waitLog", "text": "go"}, {"do": "expectActive", "object": "Blink"}, )"
                    R"({"do": "expectScene", "name": "Main"})");
    world.step();
    t->afterFrame();
    EXPECT_EQ(t->currentStep(), 0u);
    world.log().info("go");
    world.step();
    t->afterFrame();
    EXPECT_EQ(t->state(), State::Passed);
    EXPECT_EQ(world.time().frameCount(), 2);
}

TEST_F(Trainee, ExpectQuitPassesOnTheApplicationsQuit) {
    auto t = script(R"({"do": "wait", "seconds": 0.2}, {"do": "expectQuit", "timeout": 1})");
    for (int i = 0; i < 100 && t->running(); ++i) {
        world.step();
        if (world.time().ticks() == secondsToTicks(0.5)) world.requestQuit();
        t->afterFrame();
    }
    EXPECT_EQ(t->state(), State::Passed);
    EXPECT_EQ(world.time().ticks(), secondsToTicks(0.5));
    EXPECT_FALSE(t->expectsQuit());
}

TEST_F(Trainee, StopFailsARunningScriptOnly) {
    auto t = script(R"({"do": "wait", "seconds": 5})");
    run(*t, 10);
    t->stop("cut short");
    EXPECT_EQ(t->failure(), "step 1 (wait): cut short");
    auto done = script(R"({"do": "wait", "seconds": 0})");
    run(*done);
    done->stop("too late");
    EXPECT_EQ(done->state(), State::Passed);
}

TEST_F(Trainee, ScriptsAreRejectedBeforeTheRunWithTheStepNamed) {
    struct Row {
        std::string text, error;
    };
    const Row rows[] = {
        {R"([])", "a script is a JSON object with a list \"steps\""},
        {R"({"steps": {}})", "a script is a JSON object"},
        {R"({"steps": [], "extra": 1})", "unknown key 'extra' in the script"},
        {R"({"steps": [{"wait": 1}]})", "step 1: a step is an object with a \"do\" name"},
        {R"({"steps": [{"do": "wait", "seconds": 1}, {"do": "teleport"}]})",
         "step 2 (teleport): unknown step 'teleport'"},
        {R"({"steps": [{"do": "wait"}]})", "step 1 (wait): missing argument 'seconds'"},
        {R"({"steps": [{"do": "wait", "seconds": "1"}]})",
         "step 1 (wait): 'seconds' must be a number of seconds"},
        {R"({"steps": [{"do": "wait", "seconds": -1}]})", "'seconds' must be a number of seconds, 0 or more"},
        {R"({"steps": [{"do": "waitLog", "text": "x", "timout": 1}]})",
         "step 1 (waitLog): unknown argument 'timout'"},
        {R"({"steps": [{"do": "expectText", "object": "a"}]})",
         "step 1 (expectText): missing argument 'text'"},
        {R"({"steps": [{"do": "expectActive", "object": 3}]})", "'object' must be a string"},
        {R"({"steps": [{"do": "expectQuit"}, {"do": "wait", "seconds": 1}]})",
         "step 1 (expectQuit): must be the last step"},
        {R"({"steps": [)", "not valid JSON"},
    };
    for (auto& row : rows) {
        std::string error;
        EXPECT_FALSE(ScriptedTrainee::fromText(row.text, error)) << row.text;
        EXPECT_NE(error.find(row.error), std::string::npos) << row.text << " -> " << error;
    }
    std::string error;
    if (!ScriptedTrainee::hasStep("key")) { // without a key injector there is no key step
        EXPECT_FALSE(ScriptedTrainee::fromText(R"({"steps": [{"do": "key", "key": "space"}]})", error));
        EXPECT_NE(error.find("step 1 (key): unknown step 'key'"), std::string::npos) << error;
    }
    EXPECT_TRUE(ScriptedTrainee::fromText(
        R"({"comment": "c", "steps": [{"do": "wait", "seconds": 0, "comment": "c"}]})", error))
        << error;
}

// A step written elsewhere: observes a registered field only.
class CountFramesStep : public vrs::ScriptStep {
public:
    explicit CountFramesStep(int n) : n_(n) {}
    vrs::StepResult update(vrs::StepContext& ctx) override {
        return ctx.framesWaited >= n_ ? vrs::StepResult::passed() : vrs::StepResult::running();
    }

private:
    int n_;
};

TEST_F(Trainee, OtherModulesRegisterTheirOwnSteps) {
    ScriptedTrainee::registerStep("testFrames", [](vrs::StepArgs& a) {
        return std::make_unique<CountFramesStep>(static_cast<int>(a.seconds("frames")));
    });
    EXPECT_TRUE(ScriptedTrainee::hasStep("testFrames"));
    auto t = script(R"({"do": "testFrames", "frames": 3})");
    run(*t);
    EXPECT_EQ(t->state(), State::Passed);
    EXPECT_EQ(world.time().frameCount(), 3);
    std::string error;
    EXPECT_FALSE(ScriptedTrainee::fromText(R"({"steps": [{"do": "testFrames"}]})", error));
    EXPECT_NE(error.find("step 1 (testFrames): missing argument 'frames'"), std::string::npos) << error;
}

TEST_F(Trainee, WhatAHeldKeyCausedOnItsPressStaysForTheNextStep) {
    ScriptedTrainee::setKeyInjector(vrs::KeyInjector{[](World& w, const std::string&, bool down) {
                                                         if (down) w.log().info("pressed");
                                                     },
                                                     [](const std::string&) { return true; }});
    auto t = script(
        R"({"do": "key", "key": "space", "hold": 0.5}, {"do": "waitLog", "text": "pressed", "timeout": 0.1})");
    run(*t);
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    ScriptedTrainee::setKeyInjector({});
}

TEST_F(Trainee, KeyStepPressesHoldsAndReleasesThroughTheInjector) {
    std::vector<std::pair<std::string, engine::Ticks>> events;
    ScriptedTrainee::setKeyInjector(
        vrs::KeyInjector{[&](World& w, const std::string& key, bool down) {
                             events.emplace_back((down ? "down " : "up ") + key, w.time().ticks());
                         },
                         [](const std::string& key) { return key == "space" || key == "e"; }});
    auto t = script(R"({"do": "wait", "seconds": 0.1}, {"do": "key", "key": "space", "hold": 0.3}, )"
                    R"({"do": "key", "key": "e", "hold": 0})");
    run(*t);
    EXPECT_EQ(t->state(), State::Passed) << t->failure();
    using E = std::pair<std::string, engine::Ticks>;
    // A hold of 0 still spans one frame, so the press is seen.
    EXPECT_EQ(events, (std::vector<E>{{"down space", secondsToTicks(0.1)},
                                      {"up space", secondsToTicks(0.4)},
                                      {"down e", secondsToTicks(0.4)},
                                      {"up e", secondsToTicks(0.42)}}));
    events.clear();
    auto cut = script(R"({"do": "key", "key": "e", "hold": 5})");
    run(*cut, 3);
    cut->stop("quit");
    EXPECT_EQ(events.back().first, "up e"); // a stopped step lets go of its key
    std::string error;
    EXPECT_FALSE(ScriptedTrainee::fromText(R"({"steps": [{"do": "key", "key": "hyperspace"}]})", error));
    EXPECT_NE(error.find("step 1 (key): unknown key 'hyperspace'"), std::string::npos) << error;
}

} // namespace
