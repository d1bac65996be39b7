/*
 * Chooses between a WS and an SS object at the moment of each call, by asking whether the platform
 * is WebGL: one method shows the chosen buttons, the other starts the inspection on the chosen
 * checklist.
 */
#include "content/ladders/Ladder3WebGL.h"

#include "content/ladders/LadderInspectScript.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "platform/PlatformId.h"
#include "platform/platform_setup/MultiplatformSetup.h"

void Ladder3WebGL::start() {
    MPS = world().findFirst<MultiplatformSetup>();
}

bool Ladder3WebGL::isBrowser() const {
    return platformId(world()) == "WebGL";
}

void Ladder3WebGL::LadderButtonSwitch() {
    engine::SceneObject* buttons = isBrowser() ? SSButtons.get() : WSButtons.get();
    // Only turns the chosen set on; the other set is left as it is.
    if (buttons) buttons->setActive(true);
}

void Ladder3WebGL::InspectionSetupSwitch() {
    engine::SceneObject* holder = isBrowser() ? SSChecklist.get() : WSChecklist.get();
    // An unset checklist and one without the script end in the same error, and no inspection
    // starts.
    LadderInspectScript* inspection = holder ? holder->getComponent<LadderInspectScript>() : nullptr;
    if (!inspection) {
        world().log().error("Ladder3WebGL: the platform's checklist carries no LadderInspectScript");
        return;
    }
    inspection->SetupInspection();
}

void Ladder3WebGL::describe(engine::TypeBuilder<Ladder3WebGL>& t) {
    t.base<engine::Component>();
    t.field("WSButtons", &Ladder3WebGL::WSButtons);
    t.field("SSButtons", &Ladder3WebGL::SSButtons);
    t.field("WSChecklist", &Ladder3WebGL::WSChecklist);
    t.field("SSChecklist", &Ladder3WebGL::SSChecklist);
    t.field("MPS", &Ladder3WebGL::MPS);
    t.op("LadderButtonSwitch", &Ladder3WebGL::LadderButtonSwitch);
    t.op("InspectionSetupSwitch", &Ladder3WebGL::InspectionSetupSwitch);
}
