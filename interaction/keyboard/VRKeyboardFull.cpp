/*
 * Runs a set of labelled keys as one source of clicks. Init gathers the key components below it,
 * labels them and subscribes to them; HandleClick then keeps the layout and case labels for itself
 * and passes other labels on to OnVRKeyboardBtnClick. Switching layout only rewrites key texts, so
 * the next press reports the new label. The lists keys and tokens_ run in parallel: tokens_[i] is
 * the subscription on keys[i].
 */
#include "interaction/keyboard/VRKeyboardFull.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "interaction/keyboard/VRKeyboardButton.h"

#include <algorithm>

namespace Ostrel::VRKeyboard {

void VRKeyboardFull::Init() {
    if (Initialized) return;
    keys.clear();
    tokens_.clear();
    // Hidden keyboards too: a scene may label its keyboard before showing it.
    for (VRKeyboardButton* key : getComponentsInChildren<VRKeyboardButton>(true))
        keys.emplace_back(key);
    if (keys.size() > kKeyCount)
        world().log().warningf("Keyboard '{}' has {} keys; only the first {} are labelled",
                               sceneObject().path(), keys.size(), kKeyCount);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        VRKeyboardButton& key = *keys[i];
        // Comes before SetKeyText, which needs the label and icon that Init finds. Keys past the
        // 44th are still subscribed but keep their own text.
        key.Init();
        if (i < kKeyCount) key.SetKeyText(std::string(allLettersLowercase[i]), false);
        tokens_.push_back(
            key.OnVRKeyboardBtnClick.add(*this, [this](std::string v) { HandleClick(std::move(v)); }));
    }
    Initialized = true;
}

void VRKeyboardFull::HandleClick(std::string value) {
    world().log().info("Handle Click");
    if (value == SYM || value == ABC)
        ChangeSpecialLetters();
    else if (value == UP || value == LOW)
        LowerUpperKeys();
    else
        OnVRKeyboardBtnClick.invoke(value);
}

// isLowercase is left alone, so returning from the symbols brings back the case in use before.
void VRKeyboardFull::ChangeSpecialLetters() {
    areLettersActive = !areLettersActive;
    const bool symbols = !areLettersActive;
    Relabel(symbols ? allSpecials : (isLowercase ? allLettersLowercase : allLettersUppercase), symbols);
}

// The shift key reads LOW in both letter tables and "№" among the symbols, so pressing it leads
// here only from the letter layout.
void VRKeyboardFull::LowerUpperKeys() {
    const bool previous = isLowercase;
    isLowercase = !previous;
    Relabel(previous ? allLettersUppercase : allLettersLowercase, false);
}

void VRKeyboardFull::Relabel(const KeyTable& table, bool symbols) {
    const std::size_t n = std::min(keys.size(), kKeyCount);
    for (std::size_t i = 0; i < n; ++i)
        if (VRKeyboardButton* key = keys[i].get())
            // In the symbol layout the shift key shows "№" as text over its icon.
            key->SetKeyText(std::string(table[i]), symbols && table[i] == "№");
}

void VRKeyboardFull::onDestroy() {
    if (!Initialized) return;
    // A key may be gone before its keyboard, hence the null check.
    for (std::size_t i = 0; i < keys.size() && i < tokens_.size(); ++i)
        if (VRKeyboardButton* key = keys[i].get()) key->OnVRKeyboardBtnClick.remove(tokens_[i]);
}

void VRKeyboardFull::describe(engine::TypeBuilder<VRKeyboardFull>& t) {
    t.base<VRKeyboardBase>();
    t.field("areLettersActive", &VRKeyboardFull::areLettersActive);
    t.field("isLowercase", &VRKeyboardFull::isLowercase);
    t.op("Init", &VRKeyboardFull::Init);
    t.op("HandleClick", &VRKeyboardFull::HandleClick);
    t.op("ChangeSpecialLetters", &VRKeyboardFull::ChangeSpecialLetters);
    t.op("LowerUpperKeys", &VRKeyboardFull::LowerUpperKeys);
}

} // namespace Ostrel::VRKeyboard
