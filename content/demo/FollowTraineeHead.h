#pragma once
// A demo helper for module scenes whose trainee is moved about: keeps its object (the scenario's
// panel holder) at the trainee's head, level and turned with the head's heading, so a panel the
// driver shows opens in front of the trainee wherever the scene has taken them.
#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
} // namespace engine

class FollowTraineeHead : public engine::Component {
public:
    static void describe(engine::TypeBuilder<FollowTraineeHead>& t);

protected:
    void start() override;
    void lateUpdate() override;

private:
    void follow();
};
