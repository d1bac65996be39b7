#pragma once
// Labels: Text on a canvas and TextMesh in the world. Sizes come from the font's real metrics.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

#include <memory>
#include <string>

namespace engine {

class Font;
template <class T> class TypeBuilder;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// Text without markup: <b>, <i>, <size=..>, <color=..> and their closing tags removed.
std::string stripRichText(const std::string& text);

class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    std::shared_ptr<Font> font; // unset: DejaVu Sans (bold for a bold style)
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    void setText(const std::string& t) { text = t; }
    // The font used for drawing and measuring.
    std::shared_ptr<Font> usedFont() const;
    // The text as drawn (markup removed when rich text is on).
    std::string displayText() const;
    // The size used: fontSize, or the largest that fits the rectangle under best fit.
    int usedFontSize() const;

    float preferredWidth() override;
    float preferredHeight() override;
    // Measured block of the displayed text at the used size, wrapped to the rectangle when wrapping.
    glm::vec2 textSize() const;

    static void describe(TypeBuilder<Text>& t);

private:
    glm::vec2 measureAt(int size, float wrapWidth) const;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component {
public:
    // One font pixel at characterSize 1, in world units.
    static constexpr float kPixelSize = 0.1f;

    std::string text;
    std::shared_ptr<Font> font;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 0; // 0: the font's default (13)
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float tabSize = 4.0f;
    bool richText = true;
    Color color{1, 1, 1, 1};

    std::shared_ptr<Font> usedFont() const;
    int usedFontSize() const { return fontSize > 0 ? fontSize : 13; }
    // Size of the label in local units.
    glm::vec2 size() const;

    static void describe(TypeBuilder<TextMesh>& t);
};

} // namespace engine
