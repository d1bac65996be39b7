#pragma once
#include "engine/render/Material.h"
// Drawn UI elements: the Graphic base (colour, raycast target, colour fades), Image, RawImage, and
// the Mask and Outline effects.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"

#include <memory>
#include <unordered_map>

namespace engine {

class Sprite;
class Texture2D;
template <class T> class TypeBuilder;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Optional: its "_Color" tints the graphic too (full-screen fades write their alpha there).
    std::shared_ptr<Material> material;
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return sceneObject().rectTransform(); }
    // The nearest enabled canvas above (or on) this object.
    Canvas* canvas() const;
    // A hit at the screen point: inside the rectangle, and no raycast filter on this object or a
    // parent (masks, canvas groups, alpha tests, custom filters) vetoes it.
    virtual bool raycast(const glm::vec2& screenPoint, Camera* eventCamera);

    // The renderer's tint, faded over real time (UI fades ignore the time scale).
    void crossFadeColor(const Color& target, float duration, bool ignoreTimeScale = true,
                        bool useAlpha = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
    Color tint() const;
    Color targetTint() const { return fadeTo_; }
    // color * tint * canvas-group alpha: what the renderer draws with.
    Color drawColor() const;

    // Enabled graphics by object (one per object, the first enabled), so hit tests need no casts.
    using ObjectIndex = std::unordered_map<const SceneObject*, Graphic*>;
    static const ObjectIndex* objectIndex(World& world);

    static void describe(TypeBuilder<Graphic>& t);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    Ticks now(bool unscaled) const;
    Color fadeFrom_{1, 1, 1, 1}, fadeTo_{1, 1, 1, 1};
    Ticks fadeStart_ = 0, fadeLength_ = 0;
    bool fadeUnscaled_ = true;
};

class Image : public Graphic, public ICanvasRaycastFilter, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;
    // Hits need the sprite's alpha at the point to be at least this (0: every point hits).
    float alphaHitTestMinimumThreshold = 0.0f;

    void setFillAmount(float v);
    bool isRaycastLocationValid(const glm::vec2& screenPoint, Camera* eventCamera) override;
    float preferredWidth() override;
    float preferredHeight() override;
    void setNativeSize();

    static void describe(TypeBuilder<Image>& t);
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    static void describe(TypeBuilder<RawImage>& t);
};

// Clips hits (and drawing) of its object and everything below to its rectangle.
class Mask : public Component, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic = true;
    bool isRaycastLocationValid(const glm::vec2& screenPoint, Camera* eventCamera) override;
    static void describe(TypeBuilder<Mask>& t);
};

class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;
    static void describe(TypeBuilder<Outline>& t);
};

} // namespace engine
