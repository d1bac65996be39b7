#pragma once
// The full-screen fade to black of a player rig: fade out, fade in, out and in, out and load, cut.
// The fade lives in the "_Color" of the image's own material; two one-shot lists report the ends.
#include "engine/base/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "platform/platform_setup/PlatformHooks.h"

#include <string>
#include <vector>

namespace engine {
class Image;
template <class T> class TypeBuilder;
} // namespace engine

class MultiplatformSetup;

class Fader : public engine::Component, public ScreenFade {
public:
    engine::Ref<engine::Image> fadeScreen;
    // One-shot: run and emptied at the end of every fade, out or in.
    engine::CallbackList<> fadeComplete;
    // One-shot: run and emptied at the end of a fade-in, after fadeComplete.
    engine::CallbackList<> fadeInComplete;
    engine::Ref<MultiplatformSetup> multiplatformSetup;
    float currentAlpha = 0.0f;
    bool isCGISnapshot = false;

    // The sequences; a caller may start them on its own behalf (caller.startRoutine(f.FadeOut()),
    // co_await f.FadeIn()) or use the starters below, which start them on the fader's behalf.
    engine::Routine FadeOut() override;
    engine::Routine FadeIn();
    engine::Routine FadeOutIn() override;
    void FadeOutAndLoadScene(std::string sceneName) override;
    void CutToBlack();
    void StartFadeOut();
    void StartFadeIn();
    void StartFadeOutIn();

    // The alpha of the fade colour now.
    float alpha() const;

    static void describe(engine::TypeBuilder<Fader>& t);

protected:
    void awake() override;
    void start() override;
    void validate(engine::Validation& v) override;

private:
    engine::Routine startUpFadeIn();
    void findScreen();
    void writeAlpha(float a);
    static void stopAll(std::vector<engine::RoutineHandle>& fades);
    static void forget(std::vector<engine::RoutineHandle>& fades, const engine::RoutineHandle& h);

    // The fades that can still be stopped: fade-ins waiting or ramping, fade-outs ramping.
    std::vector<engine::RoutineHandle> fadeIns_;
    std::vector<engine::RoutineHandle> fadeOuts_;
    float alpha_ = 0.0f;                        // stands in while no image is found
    engine::Ref<engine::Image> ownMaterialFor_; // the image given its own material
};
