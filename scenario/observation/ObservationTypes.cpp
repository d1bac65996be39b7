/*
 * Registers the observation feature's types with the engine, each under a string equal to its
 * class name. ObservationItem goes in as a record and the others as components, because an item's
 * data lives inside its ObservationItemBehavior instead of standing on a scene object itself.
 */
#include "scenario/observation/ObservationTypes.h"

#include "engine/core/TypeBuilder.h"
#include "scenario/observation/HazardVolume.h"
#include "scenario/observation/ObjectHighlight.h"
#include "scenario/observation/ObservationItem.h"
#include "scenario/observation/ObservationPhase.h"
#include "scenario/observation/ReportController.h"
#include "scenario/observation/ScrollingContentHandler.h"

void registerObservationTypes() {
    engine::registerRecord<ObservationItem>("ObservationItem");
    engine::registerComponent<ObservationItemBehavior>("ObservationItemBehavior");
    engine::registerComponent<ObjectHighlight>("ObjectHighlight");
    engine::registerComponent<ObservationPhase>("ObservationPhase");
    engine::registerComponent<ScrollingContentHandler>("ScrollingContentHandler");
    engine::registerComponent<ReportController>("ReportController");
    engine::registerComponent<HazardVolume>("HazardVolume");
}
