/*
 * Holds the text of an entry field as UTF-8 and edits it one code point at a time. Focus comes
 * from a click, a submit or being selected, and activateInputField() then saves the text so that
 * Cancel can restore it. While focused, onUpdateSelected() feeds the event system's keys to
 * processKey(), which inserts characters through validate() or moves the caret. Each edit decodes
 * the text, changes it, encodes it again, refreshes the label and then notifies listeners. Caret
 * positions and the character limit count code points, not bytes.
 */
#include "engine/ui/InputField.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiEnums.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
// Beyond ASCII, everything from 0xC0 up counts as a letter except the multiplication sign (0xD7)
// and the division sign (0xF7).
bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
// Changes ASCII letters only; an accented letter comes back as it was.
char32_t upper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - 32 : c;
}
char32_t lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}
} // namespace

void InputField::onEnable() {
    Selectable::onEnable();
    updateLabel();
}

// Ends a running edit before the base class is disabled, so onEndEdit still fires.
void InputField::onDisable() {
    if (focused_) deactivateInputField();
    Selectable::onDisable();
}

// Counts code points, so a two-byte character gives one mask character, not two.
std::string InputField::displayText() const {
    if (!masked()) return text_;
    std::size_t n = utf8ToUtf32(text_).size();
    return utf32ToUtf8(std::u32string(n, asteriskChar));
}

// Both references may be unset. The placeholder follows the real text, not the masked one.
void InputField::updateLabel() {
    if (Text* t = textComponent.get()) t->text = displayText();
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

// Cuts to the limit on decoded text, so a multi-byte character is never split. The comparison
// comes after the cut: with a limit of 3, setting "abcd" over "abc" changes nothing and notifies
// nobody. The text does not pass through validate(), which only insert() calls.
void InputField::set(const std::string& t, bool notify) {
    std::u32string in = utf8ToUtf32(t);
    if (characterLimit > 0 && static_cast<int>(in.size()) > characterLimit) in.resize(characterLimit);
    std::string v = utf32ToUtf8(in);
    if (v == text_) return;
    text_ = v;
    caret_ = std::min(caret_, static_cast<int>(in.size()));
    updateLabel();
    if (notify) onValueChanged.invoke(text_);
}

// Valid positions run from 0 to the number of code points, the last being after the final
// character.
void InputField::setCaretPosition(int p) {
    caret_ = std::clamp(p, 0, static_cast<int>(utf8ToUtf32(text_).size()));
}

void InputField::activateInputField() {
    if (!isActiveAndEnabled() || !isInteractable() || focused_) return;
    // Set before the object is selected below, because selection can come back through onSelect()
    // into this method; the focused_ test then ends the second call.
    focused_ = true;
    wasCanceled_ = false;
    original_ = text_;
    caret_ = static_cast<int>(utf8ToUtf32(text_).size());
    if (EventSystem* es = EventSystem::current(world());
        es && es->currentSelectedGameObject() != &sceneObject())
        es->setSelectedGameObject(&sceneObject());
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    // Cleared before the callback, so a listener that deactivates the field again doesn't raise
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.invoke(text_);
}

// pos must lie between 0 and the text's length, as insert() ensures; the neighbours of the
// insertion point are read from it.
char32_t InputField::validate(const std::u32string& text, int pos, char32_t c) const {
    if (c < 0x20 && c != U'\n' && c != U'\t') return 0;
    if (c == U'\n' && lineType != LineType::MultiLineNewline) return 0;
    switch (contentType) {
    case ContentType::IntegerNumber:
        if (isDigit(c)) return c;
        // A minus sign is taken only at the front and only once: typed at position 0 of "12" it
        // gives "-12", anywhere else it is refused.
        if (c == U'-' && pos == 0 && text.find(U'-') == std::u32string::npos) return c;
        return 0;
    case ContentType::DecimalNumber:
        if (isDigit(c)) return c;
        if (c == U'-' && pos == 0 && text.find(U'-') == std::u32string::npos) return c;
        // Point and comma share one place, so "1,5" accepts neither another comma nor a point.
        if ((c == U'.' || c == U',') && text.find_first_of(U".,") == std::u32string::npos) return c;
        return 0;
    case ContentType::Alphanumeric:
        return isDigit(c) || (c < 0x80 && isLetter(c)) ? c : 0;
    case ContentType::Pin:
        return isDigit(c) ? c : 0;
    case ContentType::Name: {
        // The start of the text acts like a preceding space, so typing "john sMITH" gives "John
        // Smith", and a leading space or apostrophe is refused.
        char32_t prev = pos > 0 ? text[pos - 1] : U' ';
        if (c == U' ') return prev != U' ' && pos > 0 ? c : 0;
        if (c == U'\'') return prev != U'\'' && prev != U' ' ? c : 0;
        if (!isLetter(c)) return 0;
        return prev == U' ' ? upper(c) : lower(c);
    }
    case ContentType::EmailAddress: {
        if (isDigit(c) || (c < 0x80 && isLetter(c))) return c;
        if (c == U'@') return text.find(U'@') == std::u32string::npos ? c : 0;
        if (c == U'.') {
            // Looks on both sides of the caret, since a dot may be inserted in the middle: in
            // "a.b" it is refused at positions 1 and 2.
            bool afterDot = pos > 0 && text[pos - 1] == U'.';
            bool beforeDot = pos < static_cast<int>(text.size()) && text[pos] == U'.';
            return afterDot || beforeDot ? 0 : c;
        }
        return c < 0x80 && std::strchr("!#$%&'*+-/=?^_`{|}~", static_cast<char>(c)) ? c : 0;
    }
    default:
        return c;
    }
}

// A full field or a refused character leaves text and caret as they were, without a callback. The
// caret moves before the callback, so a listener sees both already updated.
void InputField::insert(char32_t c) {
    std::u32string t = utf8ToUtf32(text_);
    if (characterLimit > 0 && static_cast<int>(t.size()) >= characterLimit) return;
    int pos = std::clamp(caret_, 0, static_cast<int>(t.size()));
    char32_t v = validate(t, pos, c);
    if (!v) return;
    t.insert(t.begin() + pos, v);
    caret_ = pos + 1;
    text_ = utf32ToUtf8(t);
    updateLabel();
    onValueChanged.invoke(text_);
}

bool InputField::processKey(const KeyEvent& k) {
    std::u32string t = utf8ToUtf32(text_);
    int n = static_cast<int>(t.size());
    caret_ = std::clamp(caret_, 0, n);
    // Leaves the caret alone, so Backspace has to move it before calling this.
    auto replace = [&](std::u32string nt) {
        text_ = utf32ToUtf8(nt);
        updateLabel();
        onValueChanged.invoke(text_);
    };
    switch (k.kind) {
    case KeyEvent::Kind::Character:
        if (!readOnly) insert(k.character);
        return false;
    case KeyEvent::Kind::Backspace:
        if (!readOnly && caret_ > 0) {
            t.erase(static_cast<std::size_t>(caret_ - 1), 1);
            --caret_;
            replace(t);
        }
        return false;
    case KeyEvent::Kind::Delete:
        if (!readOnly && caret_ < n) {
            t.erase(static_cast<std::size_t>(caret_), 1);
            replace(t);
        }
        return false;
    case KeyEvent::Kind::Left:
        caret_ = std::max(0, caret_ - 1);
        return false;
    case KeyEvent::Kind::Right:
        caret_ = std::min(n, caret_ + 1);
        return false;
    case KeyEvent::Kind::Home:
        caret_ = 0;
        return false;
    case KeyEvent::Kind::End:
        caret_ = n;
        return false;
    // A newline field treats Enter as a typed character, still subject to validate(), and stays
    // focused. Otherwise the edit ends first, so onEndEdit fires before onSubmitText.
    case KeyEvent::Kind::Submit:
        if (lineType == LineType::MultiLineNewline) {
            if (!readOnly) insert(U'\n');
            return false;
        }
        deactivateInputField();
        onSubmitText.invoke(text_);
        return true;
    case KeyEvent::Kind::Cancel:
        // Escape gives back the text from before this edit.
        wasCanceled_ = true;
        // Listeners hear of the restored text only if the edit had changed it. wasCanceled_ is
        // already set by then, so they can tell a cancel from a normal end.
        if (text_ != original_) {
            text_ = original_;
            updateLabel();
            onValueChanged.invoke(text_);
        }
        deactivateInputField();
        return true;
    }
    return false;
}

void InputField::onUpdateSelected(BaseEventData& e) {
    if (!focused_ || !e.eventSystem) return;
    // Stops at the key that ends the edit, so later keys of the same batch don't reach a field
    // that has lost focus.
    for (const KeyEvent& k : e.eventSystem->keyEvents())
        if (processKey(k)) break;
    e.use();
}

void InputField::onPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) activateInputField();
}

void InputField::onSubmit(BaseEventData& e) {
    if (!focused_) activateInputField();
    e.use();
}

// When a click started the edit, the field is already focused here and the activation returns at
// once.
void InputField::onSelect(BaseEventData& e) {
    Selectable::onSelect(e);
    activateInputField();
}

void InputField::onDeselect(BaseEventData& e) {
    deactivateInputField();
    Selectable::onDeselect(e);
}

void InputField::describe(TypeBuilder<InputField>& t) {
    t.base<Selectable>();
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("contentType", &InputField::contentType);
    t.field("lineType", &InputField::lineType);
    t.field("characterLimit", &InputField::characterLimit);
    // Exposed as a string. Only its first code point is kept, and an empty string leaves the
    // current mask character.
    t.property<std::string>(
        "asteriskChar", [](const InputField& f) { return utf32ToUtf8(std::u32string(1, f.asteriskChar)); },
        [](InputField& f, const std::string& s) {
            auto u = utf8ToUtf32(s);
            if (!u.empty()) f.asteriskChar = u[0];
        });
    t.field("readOnly", &InputField::readOnly);
    // Writing the property is silent, while the "text" operation below raises onValueChanged.
    t.property<std::string>("text", &InputField::text, &InputField::setTextWithoutNotify);
    t.op("text", &InputField::setText);
    t.op("ActivateInputField", &InputField::activateInputField);
    t.op("DeactivateInputField", &InputField::deactivateInputField);
}

} // namespace engine
