#pragma once
// Small behaviours that turn their own object every frame (signs, labels and markers), and three
// that scenes carry without any behaviour.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
template <class T> class TypeBuilder;
} // namespace engine

// Spins by -3 degrees about its own z axis each frame, so the spin follows the frame rate.
class RotationScript : public engine::Component {
public:
    static void describe(engine::TypeBuilder<RotationScript>& t);

protected:
    void update() override;
};

class lookAt : public engine::Component {
public:
    engine::Ref<engine::SceneObject> player;

    static void describe(engine::TypeBuilder<lookAt>& t);

protected:
    void update() override;
};

// Faces its target by turning about the vertical axis only; it never tilts.
class Billboard : public engine::Component {
public:
    engine::Ref<engine::SceneObject> characterController;

    static void describe(engine::TypeBuilder<Billboard>& t);

protected:
    void update() override;
};

class Billboard1 : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Billboard1>& t);
};

class RotationTracker : public engine::Component {
public:
    int frameCount = 0;

    static void describe(engine::TypeBuilder<RotationTracker>& t);
};

class EditorLook : public engine::Component {
public:
    static void describe(engine::TypeBuilder<EditorLook>& t);
};
