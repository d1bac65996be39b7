#pragma once
// A single- or multi-line text entry: validation by content type, a character limit, masking for
// passwords (the text keeps the real value; the label shows asterisks), a caret, and typed
// characters and editing keys from the event system's key stream while focused.
#include "engine/base/CallbackList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {

template <class T> class TypeBuilder;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder; // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0; // 0: none
    char32_t asteriskChar = U'*';
    bool readOnly = false;
    CallbackList<const std::string&> onValueChanged;
    CallbackList<const std::string&> onEndEdit;
    CallbackList<const std::string&> onSubmitText; // Enter ended a single-line edit

    const std::string& text() const { return text_; }
    void setText(const std::string& t) { set(t, true); }
    void setTextWithoutNotify(const std::string& t) { set(t, false); }
    // What the label shows: the text, or one asterisk per character when masked.
    std::string displayText() const;
    bool masked() const { return contentType == ContentType::Password || contentType == ContentType::Pin; }

    bool isFocused() const { return focused_; }
    bool wasCanceled() const { return wasCanceled_; }
    void activateInputField();
    void deactivateInputField();
    int caretPosition() const { return caret_; }
    void setCaretPosition(int p);

    // One key while focused; returns true when it ended editing.
    bool processKey(const KeyEvent& k);

    void onUpdateSelected(BaseEventData& e) override;
    void onPointerClick(PointerEventData& e) override;
    void onSubmit(BaseEventData& e) override;
    void onSelect(BaseEventData& e) override;
    void onDeselect(BaseEventData& e) override;

    static void describe(TypeBuilder<InputField>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void set(const std::string& t, bool notify);
    // The character as it may be inserted at pos (changed case for names), or 0 when rejected.
    char32_t validate(const std::u32string& text, int pos, char32_t c) const;
    void insert(char32_t c);
    void updateLabel();

    std::string text_;
    std::string original_;
    int caret_ = 0;
    bool focused_ = false;
    bool wasCanceled_ = false;
};

} // namespace engine
