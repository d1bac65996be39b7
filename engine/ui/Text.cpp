/*
 * Measures labels and registers their fields for scene data. Each measurement picks a font,
 * removes markup if rich text is on, and asks the font for the block's size. Text adds wrapping
 * and a best-fit search over font sizes on top of measureAt(), while TextMesh measures unwrapped
 * and scales pixels to local units. Without a font, both report a zero size.
 */
#include "engine/ui/Text.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiEnums.h"

namespace engine {

// Scans once and drops each recognised tag by itself, without checking that tags pair up. Unknown
// tags and a '<' with no later '>' stay as text: "<b>Hi</b> <3" becomes "Hi <3". Matching is
// case-sensitive.
std::string stripRichText(const std::string& text) {
    static const char* const kTags[] = {"b", "/b", "i", "/i", "/size", "/color", "/material"};
    static const char* const kValued[] = {"size=", "color=", "material=", "quad"};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                // A view into text, not a copy; it holds what lies between the brackets, such as
                // "size=20".
                std::string_view tag(text.data() + i + 1, close - i - 1);
                bool known = false;
                for (const char* k : kTags)
                    known = known || tag == k;
                // Prefix match, since a value follows; substr() shortens itself for tags shorter
                // than the prefix.
                for (const char* k : kValued)
                    known = known || tag.substr(0, std::string_view(k).size()) == k;
                if (known) {
                    // Stops on the '>', and the loop's ++i then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        // After an unknown tag only its '<' is copied, so a tag nested behind it is still found:
        // "<x<b>" gives "<x".
        out.push_back(text[i]);
    }
    return out;
}

std::shared_ptr<Font> Text::usedFont() const {
    if (font) return font;
    // Italic alone gets the regular default; only the two bold styles ask for bold.
    return Font::defaultFont(world(), fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic);
}

std::string Text::displayText() const {
    return supportRichText ? stripRichText(text) : text;
}

glm::vec2 Text::measureAt(int size, float wrapWidth) const {
    auto f = usedFont();
    if (!f) return {0, 0};
    return f->measure(displayText(), size, wrapWidth, lineSpacing);
}

namespace {
float wrapWidthOf(const Text& t) {
    // 0 stands for no wrapping. The floor of 1 below keeps a collapsed rectangle from turning into
    // that value.
    if (t.horizontalOverflow != HorizontalWrapMode::Wrap) return 0.0f;
    RectTransform* rt = t.rectTransform();
    return rt ? std::max(rt->rect().width, 1.0f) : 0.0f;
}
} // namespace

int Text::usedFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    RectTransform* rt = rectTransform();
    if (!rt) return fontSize;
    Rect r = rt->rect();
    float wrap = wrapWidthOf(*this);
    // hi is never below lo, so at least one size is tried.
    int lo = resizeTextMinSize, hi = std::max(resizeTextMaxSize, resizeTextMinSize);
    // Largest size whose block fits; sizes grow monotonically, so bisect.
    int best = lo;
    // With limits 10 and 40 where 22 is the largest fit, it tries 25, 17, 21, 23 and 22. If
    // nothing fits, best keeps the minimum size.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        glm::vec2 s = measureAt(mid, wrap);
        // The 0.01 slack absorbs rounding in an exact fit.
        if (s.x <= r.width + 0.01f && s.y <= r.height + 0.01f) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

glm::vec2 Text::textSize() const {
    return measureAt(usedFontSize(), wrapWidthOf(*this));
}

float Text::preferredWidth() {
    // Uses fontSize even under best fit, and no wrapping, so the result does not depend on the
    // rectangle.
    return measureAt(fontSize, 0).x;
}

float Text::preferredHeight() {
    // Wraps at the rectangle's current width, so the width must be settled before this is read.
    return measureAt(fontSize, wrapWidthOf(*this)).y;
}

std::shared_ptr<Font> TextMesh::usedFont() const {
    if (font) return font;
    return Font::defaultFont(world(), fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic);
}

glm::vec2 TextMesh::size() const {
    auto f = usedFont();
    if (!f) return {0, 0};
    // A block of 50 by 20 pixels at characterSize 1 becomes 5 by 2 units.
    return f->measure(richText ? stripRichText(text) : text, usedFontSize(), 0, lineSpacing) * characterSize *
           kPixelSize;
}

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontStyle", &Text::fontStyle);
    t.field("fontSize", &Text::fontSize);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("supportRichText", &Text::supportRichText);
    t.field("alignment", &Text::alignment);
    t.field("alignByGeometry", &Text::alignByGeometry);
    t.field("horizontalOverflow", &Text::horizontalOverflow);
    t.field("verticalOverflow", &Text::verticalOverflow);
    t.field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.field("resizeTextMinSize", &Text::resizeTextMinSize);
    t.field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    // Shares its name with the field above but goes through setText().
    t.op("text", &Text::setText);
}

void TextMesh::describe(TypeBuilder<TextMesh>& t) {
    t.base<Component>();
    t.field("text", &TextMesh::text);
    t.field("font", &TextMesh::font);
    t.field("fontStyle", &TextMesh::fontStyle);
    t.field("fontSize", &TextMesh::fontSize);
    t.field("characterSize", &TextMesh::characterSize);
    t.field("lineSpacing", &TextMesh::lineSpacing);
    t.field("anchor", &TextMesh::anchor);
    t.field("alignment", &TextMesh::alignment);
    t.field("tabSize", &TextMesh::tabSize);
    t.field("richText", &TextMesh::richText);
    t.field("color", &TextMesh::color);
    t.op1<std::string>("text", [](TextMesh& m, const std::string& s) { m.text = s; });
}

} // namespace engine
