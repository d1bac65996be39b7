#pragma once
// The keyboard ring of the desktop camera: pulses while it rests on something selectable.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
class Animator;
} // namespace engine

class RingAnimationController : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;
    bool breadthAnimation = false;

    void animateBreadthTrue() { breadthAnimation = true; }
    void animateBreadthFalse() { breadthAnimation = false; }
    bool isPlaying() const { return breadthAnimation; }

    static void describe(engine::TypeBuilder<RingAnimationController>& t);

protected:
    void update() override;
};
