/*
 * Drives an input field, toggles, a slider and a scroll view through scripted pointer and key
 * input, then checks their values, labels and callbacks. Each control test builds a small canvas
 * on the shared fixture, queues input and steps the world, since queued input takes effect only
 * when a frame runs. Listeners append to vectors, so a test can check the order of reports as well
 * as the final state. The last test needs no scene: it looks up names in the type registry and
 * reads and writes an enum field as JSON.
 */
#include "UiTestSupport.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using vrs::test::UiFixture;

namespace {

using Lines = std::vector<std::string>;

// A field covering x 100..400 and y 100..140, so a click at (200, 120) lands on it and one at
// (900, 600) misses. The two texts inside it are not raycast targets, which leaves the field's own
// Image to take the hit.
struct FieldFixture : UiFixture {
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    // edits gets the text at each value change, ends the text at each end of an edit.
    Lines edits, ends;
    explicit FieldFixture(InputField::ContentType type = InputField::ContentType::Standard) {
        Canvas& c = canvas("Canvas");
        SceneObject& o = rect("Field", c.sceneObject(), 100, 100, 300, 40);
        o.addComponent<Image>();
        SceneObject& lo = rect("Text", o, 0, 0, 300, 40);
        label = &lo.addComponent<Text>();
        label->raycastTarget = false;
        SceneObject& po = rect("Placeholder", o, 0, 0, 300, 40);
        placeholder = &po.addComponent<Text>();
        placeholder->text = "Enter password...";
        placeholder->raycastTarget = false;
        field = &o.addComponent<InputField>();
        field->contentType = type;
        field->textComponent = label;
        field->placeholder = placeholder;
        field->onValueChanged.add([this](const std::string& s) { edits.push_back(s); });
        field->onEndEdit.add([this](const std::string& s) { ends.push_back(s); });
    }
    // The world (in the base) outlives these members and ends the edit when it tears down.
    ~FieldFixture() {
        // The listeners push into edits and ends, which are destroyed before the base class, so a
        // report during the world's teardown would write to dead vectors.
        field->onValueChanged.clear();
        field->onEndEdit.clear();
    }
};

TEST(InputField, PasswordIsMaskedWhileTheTextKeepsTheValue) {
    FieldFixture f(InputField::ContentType::Password);
    // Focus with the mouse, through the event system.
    f.click(200, 120);
    // An assert, because the typed keys reach the field only while it has focus.
    ASSERT_TRUE(f.field->isFocused());
    f.keys->type("s3cret");
    f.world.step();
    EXPECT_EQ(f.field->text(), "s3cret");
    EXPECT_EQ(f.label->text, "******");
    EXPECT_FALSE(f.placeholder->enabled());
    // Both inputs are handled in one frame, in order: "s3cret" loses its t, then gains "T!",
    // giving seven characters with the caret after the last.
    f.keys->backspace();
    f.keys->type("T!");
    f.world.step();
    EXPECT_EQ(f.field->text(), "s3creT!");
    EXPECT_EQ(f.label->text, "*******");
    EXPECT_EQ(f.edits.back(), "s3creT!");
    EXPECT_EQ(f.field->caretPosition(), 7);

    // The new mask character shows once the label is rebuilt by the next edit. Home puts the caret
    // at 0, so Delete removes the "s" and six characters remain.
    f.field->asteriskChar = U'•';
    f.keys->key(KeyEvent::Kind::Home);
    f.keys->key(KeyEvent::Kind::Delete);
    f.world.step();
    EXPECT_EQ(f.field->text(), "3creT!");
    EXPECT_EQ(f.label->text, "••••••");

    f.keys->submit();
    f.world.step();
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.ends, (Lines{"3creT!"}));
    // Typing without focus changes nothing.
    f.keys->type("x");
    f.world.step();
    EXPECT_EQ(f.field->text(), "3creT!");
}

TEST(InputField, ContentTypesValidateTypedCharacters) {
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* text;
    };
    using CT = InputField::ContentType;
    // A limit of 0 means no limit. Rejected characters are dropped while the rest of the typing
    // goes on: the integer keeps only its leading minus, the decimal only its first point, and the
    // address loses the space, the second @ and the repeated dot. Name also changes case and
    // reduces the double space to one.
    const Case cases[] = {
        {CT::Standard, 0, "Hi there!", "Hi there!"},
        {CT::IntegerNumber, 0, "-12a3-4", "-1234"},
        {CT::DecimalNumber, 0, "3.1.4,1", "3.141"},
        {CT::Alphanumeric, 0, "ab c!1_", "abc1"},
        {CT::Name, 0, "jOHN  o'neil", "John O'neil"},
        {CT::EmailAddress, 0, "a b@c@d..e", "ab@cd.e"},
        {CT::Pin, 0, "12ab34", "1234"},
        {CT::Standard, 3, "abcdef", "abc"},
    };
    // A new fixture for each case keeps text and focus from carrying over.
    for (const Case& k : cases) {
        FieldFixture f(k.type);
        f.field->characterLimit = k.limit;
        f.field->activateInputField();
        f.keys->type(k.typed);
        f.world.step();
        EXPECT_EQ(f.field->text(), k.text) << k.typed;
    }
}

TEST(InputField, CancelGivesBackTheTextFromBeforeTheEdit) {
    FieldFixture f;
    // Text set from code reaches the label at once, without a frame.
    f.field->setText("kept");
    EXPECT_EQ(f.label->text, "kept");
    f.click(200, 120);
    f.keys->type(" and more");
    f.world.step();
    EXPECT_EQ(f.field->text(), "kept and more");
    // Cancel goes back to "kept", the text the field held when it gained focus, and not to an
    // empty string.
    f.keys->cancel();
    f.world.step();
    EXPECT_EQ(f.field->text(), "kept");
    EXPECT_TRUE(f.field->wasCanceled());
    EXPECT_FALSE(f.field->isFocused());
    // Clicking elsewhere ends an edit too.
    f.click(200, 120);
    f.keys->type("!");
    f.world.step();
    // The press misses the field, so it loses focus, and this time the edit is kept.
    f.click(900, 600);
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.ends.back(), "kept!");
}

TEST(Toggle, GroupKeepsOneOnAndReportsChanges) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    auto& group = c.sceneObject().addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    Lines changes;
    // The toggles start at x 0, 100 and 200 and are 90 wide, so a click at (150, 50) hits the one
    // with index 1.
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = f.rect("T" + std::to_string(i), c.sceneObject(), i * 100.0f, 0, 90, 90);
        o.addComponent<Image>();
        auto& t = o.addComponent<Toggle>();
        // The first toggle is turned on silently before the listener is added, so changes holds
        // only what the clicks cause.
        t.setIsOnWithoutNotify(i == 0);
        t.setGroup(&group);
        t.onValueChanged.add(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(&t);
    }
    f.click(150, 50);
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The toggle that gives way reports before the one that was clicked.
    EXPECT_EQ(changes, (Lines{"0off", "1on"}));
    // The only toggle on stays on when clicked, unless the group allows none.
    f.click(150, 50);
    EXPECT_TRUE(toggles[1]->isOn());
    group.allowSwitchOff = true;
    f.click(150, 50);
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group.anyTogglesOn());
}

TEST(Slider, ValueFromPointerClampedAndRounded) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& o = f.rect("Slider", c.sceneObject(), 100, 100, 200, 20);
    o.addComponent<Image>();
    auto& s = o.addComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    std::vector<float> values;
    s.onValueChanged.add([&](float v) { values.push_back(v); });
    // 66 of 200 units along the slider is 3.3 on the 0..10 range, which rounds to 3.
    f.click(100 + 200 * 0.33f, 110);
    EXPECT_EQ(s.value(), 3.0f);
    // Dragging past the end clamps.
    f.moveTo(140, 110);
    // The press at x 140 already sets a value: 40 / 200 * 10 = 2. The drag then gives 10, and the
    // release adds no report.
    f.pointer->press();
    f.world.step();
    f.moveTo(900, 110);
    f.pointer->release();
    f.world.step();
    EXPECT_EQ(s.value(), 10.0f);
    EXPECT_EQ(values, (std::vector<float>{3, 2, 10}));
    // Values set from code are clamped as well, here to minValue.
    s.setValue(-4);
    EXPECT_EQ(s.value(), 0.0f);
}

TEST(ScrollRect, ScrollingMovesTheContentWithinItsBounds) {
    UiFixture f;
    Canvas& c = f.canvas("Canvas");
    SceneObject& view = f.rect("View", c.sceneObject(), 0, 0, 200, 200);
    view.addComponent<Image>();
    view.addComponent<Mask>();
    SceneObject& content = f.scene.createObject("Content", &view, true);
    RectTransform& cr = *content.rectTransform();
    // Anchored to the view's top edge and stretched to its width, the content is 200 wide and 600
    // high. Its y runs from 0 at the top to 600 - 200 = 400 at the bottom.
    cr.anchorMin = {0, 1};
    cr.anchorMax = {1, 1};
    cr.pivot = {0.5f, 1};
    cr.sizeDelta = {0, 600};
    cr.setAnchoredPosition({0, 0});
    auto& sr = view.addComponent<ScrollRect>();
    sr.content = &content;
    sr.horizontal = false;
    sr.movementType = ScrollRect::MovementType::Clamped;
    Canvas::updateAllLayouts(f.world);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 1.0f, 1e-4f); // at the top
    f.moveTo(100, 100);
    f.pointer->scroll({0, -150}); // down
    f.world.step();
    // A scroll of -150 moves the content up by 150, so the normalized position is 1 - 150 / 400 =
    // 0.625.
    EXPECT_NEAR(cr.anchoredPosition().y, 150, 1e-3f);
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 0.625f, 1e-4f);
    // 150 + 1000 would pass the end, so the content stops at 400, where the normalized position is
    // 0.
    f.pointer->scroll({0, -1000});
    f.world.step();
    EXPECT_NEAR(sr.verticalNormalizedPosition(), 0.0f, 1e-4f);
    // Half of the 400 units of travel puts y at 200.
    sr.setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(cr.anchoredPosition().y, 200, 1e-3f);
}

TEST(UiRegistry, SceneNamesFieldsAndOperations) {
    engine::registerEngineTypes();
    auto& reg = TypeRegistry::instance();
    for (const char* n : {"Canvas",
                          "CanvasGroup",
                          "Text",
                          "TextMesh",
                          "Image",
                          "RawImage",
                          "Button",
                          "Toggle",
                          "Slider",
                          "InputField",
                          "ScrollRect",
                          "VerticalLayoutGroup",
                          "HorizontalLayoutGroup",
                          "GridLayoutGroup",
                          "ContentSizeFitter",
                          "LayoutElement",
                          "Outline",
                          "Mask",
                          "EventSystem",
                          "StandaloneInputModule",
                          "Camera",
                          "Light",
                          "MeshRenderer",
                          "SkinnedMeshRenderer",
                          "SpriteRenderer",
                          "LineRenderer",
                          "ParticleSystem",
                          "ScreenOverlay",
                          "MeshFilter"})
        EXPECT_NE(reg.find(n), nullptr) << n;
    const TypeInfo& button = *reg.find("Button");
    EXPECT_NE(reg.findOperation(button, "onClick", 0), nullptr);
    Button b;
    EXPECT_TRUE(reg.findField(button, &b, "interactable"));
    EXPECT_TRUE(reg.findField(button, &b, "colors"));

    // Enums read and write by name.
    Canvas c;
    const TypeInfo& canvas = *reg.find("Canvas");
    auto field = reg.findField(canvas, &c, "renderMode");
    // An assert, because the lines below dereference field.field.
    ASSERT_TRUE(field);
    ReadContext rc;
    EXPECT_TRUE(field.field->read(field.object, Json("WorldSpace"), rc));
    EXPECT_EQ(c.renderMode, RenderMode::WorldSpace);
    WriteContext wc;
    Json out;
    field.field->write(field.object, out, wc);
    EXPECT_EQ(out, Json("WorldSpace"));
    // A name that is not in the enum makes the read return false.
    EXPECT_FALSE(field.field->read(field.object, Json("Sideways"), rc));
}

} // namespace
