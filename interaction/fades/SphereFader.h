#pragma once
// Darkens a sphere around the viewer to half-dark and clears it again, a fixed step per frame;
// for scene events and the Up and Down arrow keys.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <memory>

namespace engine {
class Material;
template <class T> class TypeBuilder;
} // namespace engine

class SphereFader : public engine::Component {
public:
    std::shared_ptr<engine::Material> faderMat;

    void FadeSphereFaderIn();
    void FadeSphereFaderOut();
    // Darkening towards half-dark and clearing towards clear; several may run at once.
    engine::Routine FadeIn();
    engine::Routine FadeOut();

    static void describe(engine::TypeBuilder<SphereFader>& t);

protected:
    void start() override;
    void update() override;

private:
    float alpha() const;
    void writeAlpha(float a);
};
