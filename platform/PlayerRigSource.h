#pragma once
// The head (the view) of the player rig that plays on the scene's platform, as the scene's rig
// wiring holds it; for components below the wiring that follow where the trainee looks.
namespace engine {
class SceneObject;
}

class PlayerRigSource {
public:
    virtual ~PlayerRigSource() = default;
    // Null when the wiring has no rig for the platform.
    virtual engine::SceneObject* CurrentPlayerView() = 0;
};
