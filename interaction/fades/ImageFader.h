#pragma once
// Fades a picture panel in and out with a smooth curve, driven by its two flags every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
template <class T> class TypeBuilder;
} // namespace engine

class ImageFader : public engine::Component {
public:
    bool fadeIn = false;
    bool fadeOut = false;
    float currentFadeValue = 0.0f;
    engine::Ref<engine::CanvasGroup> uiSpriteDisplay;
    float speed = 1.0f;
    float fraction = 0.0f;
    engine::Ref<engine::Image> imageSlot;
    std::shared_ptr<engine::Sprite> sourceImage;

    // Turns a fade-in around from the opacity it has reached.
    void CloseImage();

    // a + (b - a) * (3t² - 2t³), t clamped to 0..1.
    static float SmoothStep(float a, float b, float t);

    static void describe(engine::TypeBuilder<ImageFader>& t);

protected:
    void start() override;
    void update() override;

private:
    void fadeInStep();
    void fadeOutStep();
    void traceStep();
    void setReachable(bool on);
};
