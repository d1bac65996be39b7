#pragma once
// The scenario localiser on the driver's object, as the observation runner and the driver keep it;
// the localiser above implements this beside its engine base and scene data references it by its own
// type name.
class ScenarioLocalizer {
public:
    virtual ~ScenarioLocalizer() = default;
    // While its passes run, the driver waits with the phase panels, so they show the translated texts.
    virtual bool PassesRunning() const { return false; }
};
