/*
 * Checks rect layout, layout groups, text sizing and font measuring against numbers worked out by
 * hand or taken from the default font. The layout tests build elements under a canvas, set
 * anchors, sizes or group settings, run Canvas::updateAllLayouts and only then read the placed
 * corners. A change made after that call needs another one before its effect is read. Screen
 * coordinates start at the lower left with y going up, so rows that follow each other down the
 * screen have falling y values. The font tests need no canvas and take the default font from a
 * bare World.
 */
#include "UiTestSupport.h"

#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::UiFixture;

namespace {

// Compares with a tolerance because a quarter turn and a scale of 0.01 leave float rounding in the
// corners.
void expectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Lower-left corner and size of an element in screen pixels (overlay canvas, no rotation).
Rect screenRect(SceneObject& o) {
    // Corners come lower left, upper left, upper right, lower right. Entries 0 and 2 are opposite
    // corners, so their difference is the size, which holds only while the element is not rotated.
    glm::vec3 c[4];
    o.rectTransform()->getWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST(Layout, AnchorsPivotAndParentResize) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& o = f.scene.createObject("Stretch", &c.sceneObject(), true);
    RectTransform& rt = *o.rectTransform();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // With stretched anchors sizeDelta is added to the parent's size: 1280 - 20 = 1260 and 720 -
    // 40 = 680. The centred pivot splits the difference evenly between both sides.
    rt.sizeDelta = {-20, -40}; // 10 and 20 px margins
    SceneObject& corner = f.scene.createObject("TopRight", &c.sceneObject(), true);
    RectTransform& cr = *corner.rectTransform();
    cr.anchorMin = cr.anchorMax = {1, 1};
    // A pivot in the same corner as the anchor makes the anchored position the gap between the two
    // corners: the right edge lies at 1280 - 5 = 1275 and the top at 720 - 5 = 715.
    cr.pivot = {1, 1};
    cr.sizeDelta = {50, 30};
    cr.setAnchoredPosition({-5, -5});
    Canvas::updateAllLayouts(f.world);
    Rect r = screenRect(o);
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.width, 1260);
    EXPECT_FLOAT_EQ(r.height, 680);
    Rect k = screenRect(corner);
    EXPECT_FLOAT_EQ(k.xMax(), 1275);
    EXPECT_FLOAT_EQ(k.yMax(), 715);

    // A new screen size: the canvas follows, anchored children keep their offsets.
    Screen::of(f.world).width = 800;
    Screen::of(f.world).height = 600;
    Canvas::updateAllLayouts(f.world);
    EXPECT_FLOAT_EQ(screenRect(o).width, 780);
    EXPECT_FLOAT_EQ(screenRect(corner).xMax(), 795);
    EXPECT_FLOAT_EQ(screenRect(corner).yMax(), 595);
    // Compared exactly: a resize moves the element on screen but must not write back into its
    // stored offset.
    EXPECT_EQ(cr.anchoredPosition(), glm::vec2(-5, -5));
}

TEST(Layout, WorldCornersOfARotatedWorldSpaceCanvas) {
    UiFixture f;
    Canvas& c = f.canvas("World");
    c.renderMode = RenderMode::WorldSpace;
    RectTransform& rt = *c.sceneObject().rectTransform();
    // At a scale of 0.01 the canvas measures 2 by 1 world units. Its centred pivot sits at (1, 2,
    // 3), so y runs from 1.5 to 2.5 and, after the turn, the left edge lies at z = 4 and the right
    // edge at z = 2.
    rt.sizeDelta = {200, 100};
    rt.pivot = {0.5f, 0.5f};
    rt.setLocalScale(glm::vec3(0.01f));
    rt.setPosition({1, 2, 3});
    rt.setEulerAngles({0, 90, 0}); // local +X turns to world -Z
    Canvas::updateAllLayouts(f.world);
    glm::vec3 w[4];
    rt.getWorldCorners(w);
    expectVec(w[0], {1, 1.5f, 4}); // lower left
    expectVec(w[1], {1, 2.5f, 4}); // upper left
    expectVec(w[2], {1, 2.5f, 2}); // upper right
    expectVec(w[3], {1, 1.5f, 2}); // lower right

    // A child in the upper-right quarter, anchored by its own pivot.
    SceneObject& child = f.scene.createObject("Child", &c.sceneObject(), true);
    RectTransform& cr = *child.rectTransform();
    cr.anchorMin = {0.5f, 0.5f};
    cr.anchorMax = {1, 1};
    // A zero sizeDelta makes the child fill its anchor area, here from the middle of the canvas to
    // its upper right corner. Its lower left corner therefore falls on the canvas pivot (1, 2, 3).
    cr.sizeDelta = {0, 0};
    cr.setAnchoredPosition({0, 0});
    Canvas::updateAllLayouts(f.world);
    cr.getWorldCorners(w);
    expectVec(w[0], {1, 2, 3});
    expectVec(w[2], {1, 2.5f, 2});
}

TEST(Layout, VerticalGroupPlacesTextsByTheirFontHeights) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& panel = f.rect("Panel", c.sceneObject(), 100, 100, 300, 500);
    auto& group = panel.addComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. Left and right leave 300 - 20 = 280 for the texts,
    // and the first one starts at x = 100 + 10 = 110.
    group.padding = {10, 10, 20, 0};
    group.spacing = 5;
    // Must be off, since the checks below expect each row to be exactly as high as its measured
    // text, with the rest of the 500 pixel panel left empty.
    group.childForceExpandHeight = false;
    const char* texts[] = {"Title", "A longer line that wraps inside two hundred and eighty pixels",
                           "one\ntwo\nthree"};
    const int sizes[] = {32, 16, 14};
    std::vector<Text*> labels;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = f.scene.createObject("T" + std::to_string(i), &panel, true);
        auto& t = o.addComponent<Text>();
        t.text = texts[i];
        t.fontSize = sizes[i];
        labels.push_back(&t);
    }
    Canvas::updateAllLayouts(f.world);

    auto font = Font::defaultFont(f.world);
    ASSERT_NE(font, nullptr);
    const float innerWidth = 280;
    float top = 100 + 500 - 20; // panel top minus top padding
    for (int i = 0; i < 3; ++i) {
        // Uses the same wrap width as the group gives its children. Another width could wrap the
        // long text differently and change every top below it.
        glm::vec2 m = font->measure(texts[i], sizes[i], innerWidth);
        Rect r = screenRect(labels[i]->sceneObject());
        EXPECT_FLOAT_EQ(r.width, innerWidth) << i;
        EXPECT_FLOAT_EQ(r.x, 110) << i;
        EXPECT_NEAR(r.height, m.y, 1e-3f) << i;
        EXPECT_NEAR(r.yMax(), top, 1e-3f) << i;
        // The next row starts below this one by its height plus the spacing of 5.
        top -= m.y + 5;
    }
    // The font's own metrics make sense: one line per break, and the long line wraps.
    float line14 = font->metrics(14).lineHeight, line16 = font->metrics(16).lineHeight;
    EXPECT_GT(line14, 14.0f);
    EXPECT_LT(line14, 20.0f);
    EXPECT_NEAR(screenRect(labels[2]->sceneObject()).height, 3 * line14, 1e-3f);
    EXPECT_NEAR(screenRect(labels[1]->sceneObject()).height, 2 * line16, 1e-3f);
    // The preferred width is that of the unwrapped text, so it exceeds the 280 pixels the label
    // really gets.
    EXPECT_GT(labels[1]->preferredWidth(), innerWidth);

    // The group reports its own preferred height to a fitter.
    auto& fitter = panel.addComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::updateAllLayouts(f.world);
    // Top padding of 20 and two gaps between three rows; the bottom padding is 0. Only the
    // vertical fit is set, so the text heights are still measured at a width of 280.
    float expected = 20 + 2 * 5;
    for (int i = 0; i < 3; ++i)
        expected += font->measure(texts[i], sizes[i], innerWidth).y;
    EXPECT_NEAR(screenRect(panel).height, expected, 1e-3f);
}

TEST(Layout, HorizontalGroupSharesSpaceByFlexibleWidth) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& row = f.rect("Row", c.sceneObject(), 0, 0, 400, 50);
    auto& g = row.addComponent<HorizontalLayoutGroup>();
    g.childForceExpandWidth = false;
    g.spacing = 10;
    struct Child {
        float preferred, flexible, width;
    };
    // 400 - 20 spacing - 150 preferred leaves 230, shared 1:3 by the flexible widths: 57.5 and 172.5.
    const Child kids[] = {{50, 1, 107.5f}, {50, -1, 50}, {50, 3, 222.5f}};
    std::vector<SceneObject*> objs;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = f.scene.createObject("C" + std::to_string(i), &row, true);
        auto& le = o.addComponent<LayoutElement>();
        le.preferredWidthValue = kids[i].preferred;
        le.flexibleWidthValue = kids[i].flexible;
        objs.push_back(&o);
    }
    Canvas::updateAllLayouts(f.world);
    float x = 0;
    for (int i = 0; i < 3; ++i) {
        Rect r = screenRect(*objs[i]);
        EXPECT_NEAR(r.x, x, 1e-3f) << i;
        EXPECT_NEAR(r.width, kids[i].width, 1e-3f) << i;
        EXPECT_NEAR(r.height, 50, 1e-3f) << i; // force-expanded height
        // The left edges come out at 0, 117.5 and 177.5, and the last child ends at 177.5 + 222.5
        // = 400, the full row.
        x += kids[i].width + 10;
    }
}

TEST(Layout, GridFillsRowsFromTheStartCorner) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& grid = f.rect("Grid", c.sceneObject(), 0, 0, 350, 400);
    auto& g = grid.addComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    g.padding = {5, 5, 5, 5};
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&f.scene.createObject("Cell" + std::to_string(i), &grid, true));
    Canvas::updateAllLayouts(f.world);
    // Padding leaves 340 pixels. Three cells with two gaps need 320 and four would need 430, so
    // five cells make three columns and two rows.
    EXPECT_EQ(g.gridSize(5), glm::ivec2(3, 2));
    struct Pos {
        int index;
        float x, yTop;
    };
    // A column step is 100 + 10 and a row step 50 + 5. Cell 4 is the second one in the second row:
    // x = 5 + 110 = 115, top = 400 - 5 - 55 = 340.
    const Pos expect[] = {{0, 5, 395}, {2, 225, 395}, {3, 5, 340}, {4, 115, 340}};
    for (auto& p : expect) {
        Rect r = screenRect(*cells[p.index]);
        EXPECT_NEAR(r.x, p.x, 1e-3f) << p.index;
        EXPECT_NEAR(r.yMax(), p.yTop, 1e-3f) << p.index;
        EXPECT_NEAR(r.width, 100, 1e-3f);
    }
}

TEST(Text, BestFitAndRichText) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& o = f.rect("Label", c.sceneObject(), 0, 0, 120, 30);
    auto& t = o.addComponent<Text>();
    t.text = "<b>Hello</b> <color=#ff0000>world</color>";
    // The tags are stripped only while rich text is supported; otherwise they count as plain
    // characters and are shown.
    EXPECT_EQ(t.displayText(), "Hello world");
    t.supportRichText = false;
    EXPECT_EQ(t.displayText(), t.text);
    t.supportRichText = true;
    EXPECT_EQ(t.usedFontSize(), 14); // best fit is off by default
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 8;
    // The limit has to lie above the size that fits a box 30 pixels high. If it cut the search
    // short, best + 1 could still fit and the last check would fail.
    t.resizeTextMaxSize = 60;
    int best = t.usedFontSize();
    auto font = t.usedFont();
    auto fits = [&](int size) {
        glm::vec2 m = font->measure("Hello world", size, 120);
        return m.x <= 120.01f && m.y <= 30.01f;
    };
    EXPECT_TRUE(fits(best));
    // Together with the check before, this pins the result to the largest whole size that fits.
    EXPECT_FALSE(fits(best + 1));
}

TEST(Font, MeasureWrapsAtSpacesAndBreaksLongWords) {
    World w;
    auto font = Font::defaultFont(w);
    ASSERT_NE(font, nullptr);
    auto bold = Font::defaultFont(w, true);
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_GT(bold->measure("Safety", 20).x, font->measure("Safety", 20).x);
    float hello = font->measure("hello", 20).x;
    float both = font->measure("hello hello", 20).x;
    // The space between the words has a width of its own, so the pair is wider than two single
    // words.
    EXPECT_GT(both, 2 * hello);
    float line = font->metrics(20).lineHeight;
    // Wider than one word, narrower than two: two lines, as wide as one word.
    glm::vec2 m = font->measure("hello hello", 20, hello + 1);
    EXPECT_FLOAT_EQ(m.y, 2 * line);
    EXPECT_NEAR(m.x, hello, 1e-3f);
    // A word longer than the width breaks inside the word.
    glm::vec2 narrow = font->measure("abcdefghij", 20, 30);
    // More than two line heights means at least three lines, although the text has no space to
    // wrap at.
    EXPECT_GT(narrow.y, 2 * line);
    EXPECT_LE(narrow.x, 30.0f);
    // Empty text has no height either, not even that of one line.
    EXPECT_EQ(font->measure("", 20), glm::vec2(0, 0));
    // Sizes scale the advance.
    EXPECT_NEAR(font->advance(U'M', 40), 2 * font->advance(U'M', 20), 1.0f);
    auto glyph = font->glyphBitmap(U'A', 32);
    EXPECT_GT(glyph.width, 0);
    EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width * glyph.height));
}

} // namespace

// Subtitle files break their lines with CR LF; a lone CR breaks too, and neither draws as a glyph.
TEST(Font, CarriageReturnsBreakLinesWithoutWidth) {
    World w;
    auto font = Font::defaultFont(w);
    ASSERT_NE(font, nullptr);
    const float line = font->metrics(20).lineHeight;
    const glm::vec2 lf = font->measure("Hello\nWorld", 20);
    EXPECT_EQ(font->measure("Hello\r\nWorld", 20), lf);
    EXPECT_EQ(font->measure("Hello\rWorld", 20), lf);
    EXPECT_FLOAT_EQ(lf.y, 2 * line);
    // A break at the end adds an empty second line: the height doubles while the width stays that
    // of the word.
    EXPECT_EQ(font->measure("Hello\r\n", 20).x, font->measure("Hello", 20).x);
    EXPECT_FLOAT_EQ(font->measure("Hello\r\n", 20).y, 2 * line);
}

TEST(Font, ACarriageReturnBeforeALineFeedEndsTheLineUndrawn) {
    World w;
    auto font = Font::defaultFont(w);
    ASSERT_NE(font, nullptr);
    const std::u32string text = U"LEL\r\n6.0 ppm";
    auto lines = font->breakLines(text, 20);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].begin, 0u);
    // The end index is exclusive. The CR at 3 and the LF at 4 belong to neither line, so the next
    // one begins at 5.
    EXPECT_EQ(lines[0].end, 3u);
    EXPECT_EQ(lines[1].begin, 5u);
    EXPECT_FLOAT_EQ(lines[0].width, font->measure("LEL", 20).x);
    EXPECT_EQ(font->measure("LEL\r\n6.0 ppm", 20), font->measure("LEL\n6.0 ppm", 20));
}
