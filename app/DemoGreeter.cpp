/*
 * Logs a line when the component starts and launches up to two independent timed routines, one to
 * switch an object off and one to quit the run. Both delays count from the start, not from each
 * other: with the default values the object goes off after 1 s and the quit follows at 3 s.
 */
#include "app/DemoGreeter.h"

#include "engine/core/World.h"

namespace vrs {

void DemoGreeter::describe(engine::TypeBuilder<DemoGreeter>& t) {
    t.base<engine::Component>();
    auto notNegative = [](float v, std::string& why) {
        if (v >= 0) return true;
        why = "must be 0 or more";
        return false;
    };
    t.field("quitAfterSeconds", &DemoGreeter::quitAfterSeconds)
        .check([=](const DemoGreeter& g, std::string& why) { return notNegative(g.quitAfterSeconds, why); });
    t.field("toggled", &DemoGreeter::toggled);
    t.field("toggleAfterSeconds", &DemoGreeter::toggleAfterSeconds)
        .check(
            [=](const DemoGreeter& g, std::string& why) { return notNegative(g.toggleAfterSeconds, why); });
}

void DemoGreeter::start() {
    world().log().info("Demo scene started");
    if (toggled) startRoutine(switchOffLater());
    if (quitAfterSeconds > 0) startRoutine(quitLater());
}

engine::Routine DemoGreeter::switchOffLater() {
    co_await engine::wait(toggleAfterSeconds);
    // Checked again because the reference may have become empty during the wait.
    if (toggled) {
        toggled->setActive(false);
        world().log().info("Demo switched off " + toggled->name());
    }
}

engine::Routine DemoGreeter::quitLater() {
    co_await engine::wait(quitAfterSeconds);
    world().log().info("Demo finished: quitting");
    world().requestQuit();
}

} // namespace vrs
