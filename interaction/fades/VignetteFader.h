#pragma once
// The comfort vignette: darkened while the trainee glides between warp points, cleared on arrival.
// The warp controller starts both ramps on its own behalf and stops them through StopFades().
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {
class Image;
template <class T> class TypeBuilder;
} // namespace engine

class VignetteFader : public engine::Component {
public:
    engine::Ref<engine::Image> fadeScreen;
    float startingAlpha = 0.0f;
    bool isFaded = false;

    // Darkening over 0.75 s; nothing while isFaded (dark, or its clearing has not ended).
    engine::Routine FadeOut();
    // Clearing over 0.5 s; isFaded drops at its end.
    engine::Routine FadeIn();
    // Stops every running ramp, whoever owns it; the alpha and isFaded stay where they are.
    void StopFades();

    static void describe(engine::TypeBuilder<VignetteFader>& t);

protected:
    void awake() override;
    void start() override;
    void validate(engine::Validation& v) override;

private:
    float alpha() const;
    void writeAlpha(float a);
    static void stop(std::vector<engine::RoutineHandle>& ramps);

    std::vector<engine::RoutineHandle> darkenings_;
    std::vector<engine::RoutineHandle> clearings_;
};
