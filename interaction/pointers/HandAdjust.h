#pragma once
// Copies a rig part's pose from a reference on every platform but the browser build: the rotation
// (head) or the mirrored local position.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MultiplatformSetup;

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

class HandAdjust : public engine::Component {
public:
    bool isHead = false;
    engine::Ref<engine::SceneObject> headReferencePoint;
    engine::Ref<MultiplatformSetup> multiplatformSetup;

    static void describe(engine::TypeBuilder<HandAdjust>& t);

protected:
    void awake() override;
    void update() override;
    void validate(engine::Validation& v) override;
};
