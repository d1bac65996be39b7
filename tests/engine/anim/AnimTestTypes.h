#pragma once
// Components and a state behaviour the animation tests register.
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace animtest {

// Per-world record of hooks and calls, in order.
struct Journal {
    std::vector<std::string> lines;
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines)
            n += l == line;
        return n;
    }
};

// Fields for curves: a float, a bool and a material colour readable through its field.
class Dial : public engine::Component {
public:
    float value = 0;
    bool lit = false;
    engine::Color materialColor{1, 1, 1, 1};
    static void describe(engine::TypeBuilder<Dial>& t) {
        t.base<engine::Component>();
        t.field("value", &Dial::value);
        t.field("lit", &Dial::lit);
        t.field("materialColor", &Dial::materialColor);
    }
};

// A renderer-like component that only takes its colour through an operation.
class Tinted : public engine::Component {
public:
    engine::Color last{0, 0, 0, 0};
    int calls = 0;
    static void describe(engine::TypeBuilder<Tinted>& t) {
        t.base<engine::Component>();
        t.op1<engine::Color>("SetMaterialColor", [](Tinted& c, const engine::Color& v) {
            c.last = v;
            ++c.calls;
        });
    }
};

// Receives clip events and signals; each call is journaled with the frame it came in.
class Sink : public engine::Component {
public:
    void Step(int n) { note(fmt::format("Step({})", n)); }
    void Scale(float f) { note(fmt::format("Scale({})", f)); }
    void Say(std::string s) { note("Say(" + s + ")"); }
    void Ring() { note("Ring"); }
    static void describe(engine::TypeBuilder<Sink>& t) {
        t.base<engine::Component>();
        t.op("Step", &Sink::Step);
        t.op("Scale", &Sink::Scale);
        t.op("Say", &Sink::Say);
        t.op("Ring", &Sink::Ring);
    }

private:
    void note(const std::string& what) {
        world().store<Journal>().lines.push_back(fmt::format("{}@{}", what, world().time().frameCount()));
    }
};

// Raises a scene event bound in data.
class Presser : public engine::Component {
public:
    engine::SceneEvent<> onPress;
    static void describe(engine::TypeBuilder<Presser>& t) {
        t.base<engine::Component>();
        t.field("onPress", &Presser::onPress);
    }
};

// Journals "enter:label:State", "exit:...", and counts updates.
class Counter : public engine::StateMachineBehaviour {
public:
    std::string label = "counter";
    int updates = 0;
    void onStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int) override {
        note(a, "enter", s);
    }
    void onStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override { ++updates; }
    void onStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int) override {
        note(a, "exit", s);
    }
    static void describe(engine::TypeBuilder<Counter>& t) { t.field("label", &Counter::label); }

private:
    void note(engine::Animator& a, const char* what, const engine::AnimatorStateInfo& s) {
        a.world().store<Journal>().lines.push_back(std::string(what) + ":" + label + ":" + s.name);
    }
};

inline void registerAnimTestTypes() {
    engine::registerComponent<Dial>("AnimTest.Dial");
    engine::registerComponent<Tinted>("AnimTest.Tinted");
    engine::registerComponent<Sink>("AnimTest.Sink");
    engine::registerComponent<Presser>("AnimTest.Presser");
    engine::registerStateBehaviour<Counter>("AnimTest.Counter");
}

} // namespace animtest
