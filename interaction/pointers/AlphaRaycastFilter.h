#pragma once
// Lets UI ray casts hit its image only where the picture is at least a little opaque.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Image;
class RectTransform;
template <class T> class TypeBuilder;
} // namespace engine

class AlphaRaycastFilter : public engine::Component, public engine::ICanvasRaycastFilter {
public:
    float minAlpha = 0.0f;
    engine::Ref<engine::Image> image;

    bool IsRaycastLocationValid(const glm::vec2& screenPoint, engine::Camera* eventCamera);
    bool isRaycastLocationValid(const glm::vec2& screenPoint, engine::Camera* eventCamera) override {
        return IsRaycastLocationValid(screenPoint, eventCamera);
    }

    static void describe(engine::TypeBuilder<AlphaRaycastFilter>& t);

protected:
    void awake() override;

private:
    engine::RectTransform* rectTransform = nullptr;
};
