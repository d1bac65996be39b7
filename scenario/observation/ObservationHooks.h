#pragma once
// The scenario localiser on the driver's object, as the observation runner keeps it; the localiser
// above implements this beside its engine base and scene data references it by its own type name.
class ScenarioLocalizer {
public:
    virtual ~ScenarioLocalizer() = default;
};
