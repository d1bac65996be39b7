#pragma once
// The ladder defect inspection: a random set of the ladder's parts (step, rail, top, spreader, shoe)
// shows its defective version, the trainee answers yes or no per part, the answers are graded green
// or red and the scenario moves to its phase 2.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class AudioSource;
class SceneObject;
} // namespace engine

class DynamicScenarioBuilder;

class LadderInspectScript : public engine::Component {
public:
    // The part names the defective parts map to, in correctAnswers' order.
    static constexpr const char* kPartNames[] = {"Step", "Rail", "Top", "Spreader", "Shoe"};

    engine::Ref<engine::AudioSource> playerAudio;
    // Per part: the trainee's answer (true = yes), whether the part is sound, whether it was answered.
    std::vector<bool> givenAnswers;
    std::vector<bool> correctAnswers = std::vector<bool>(5, true);
    std::vector<bool> hasAnswers;
    std::vector<engine::Ref<engine::SceneObject>> yesButtons;
    std::vector<engine::Ref<engine::SceneObject>> noButtons;
    bool isDone = false;
    int maxNumberOfItems = 0;
    int numberOfItems = 0;
    engine::Ref<engine::SceneObject> ladderParent;
    engine::Ref<engine::SceneObject> observationItemParent;
    engine::Ref<engine::SceneObject> colliderToRemove;
    engine::Ref<DynamicScenarioBuilder> DSB;
    engine::Ref<engine::SceneObject> SSRotationButtons;
    engine::SceneEvent<> executeBeforeQuiz;
    engine::SceneEvent<> executeAfterQuiz;
    bool gotAnAsnwerWrong = false;

    void SetupInspection();
    void SetAnswerTrue(int referenceNumber);
    void SetAnswerFalse(int referenceNumber);
    void CheckAnswers();
    engine::Routine CloseInspection();

    static void describe(engine::TypeBuilder<LadderInspectScript>& t);

protected:
    void validate(engine::Validation& v) override;

private:
    void setAnswer(int referenceNumber, bool yes);
    void play(bool correct);
    bool closing_ = false;
};
