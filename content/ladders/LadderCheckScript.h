#pragma once
// The ladder checklist: per category a count of items still to find on the ladder and a "(found/max)"
// counter; when every count is done the ladder slides aside and the scenario moves to its phase 2.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class SceneObject;
class Text;
} // namespace engine

class DynamicScenarioBuilder;

class LadderCheckScript : public engine::Component {
public:
    std::vector<int> itemCount;
    std::vector<int> itemMax;
    std::vector<engine::Ref<engine::SceneObject>> yesButtons;
    std::vector<engine::Ref<engine::SceneObject>> SS_yesButtons;
    std::vector<engine::Ref<engine::SceneObject>> useButtons;
    engine::Ref<DynamicScenarioBuilder> DSB;
    bool isDone = false;
    engine::Ref<engine::SceneObject> ladder;
    engine::Ref<engine::SceneObject> SS_Checklist;
    std::vector<engine::Ref<engine::Text>> catagoryNames;
    std::vector<engine::Ref<engine::Text>> SS_catagoryNames;
    std::vector<engine::Ref<engine::Text>> useNames;
    engine::SceneEvent<> OnOut;

    void TurnOnList();
    void CheckOff(int referenceNumber);
    engine::Routine CloseChecklist();

    static void describe(engine::TypeBuilder<LadderCheckScript>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    void playSound(bool correct);
    bool closing_ = false;
};
