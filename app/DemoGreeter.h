#pragma once
// The demo scene's one behaviour: greets in the log, switches an object off after a while, and
// ends the run, so a walkthrough has something to wait for and observe.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilder.h"

namespace vrs {

class DemoGreeter : public engine::Component {
public:
    float quitAfterSeconds = 3.0f; // after start; 0 never quits
    engine::Ref<engine::SceneObject> toggled;
    float toggleAfterSeconds = 1.0f;

    static void describe(engine::TypeBuilder<DemoGreeter>& t);

protected:
    void start() override;

private:
    engine::Routine switchOffLater();
    engine::Routine quitLater();
};

} // namespace vrs
