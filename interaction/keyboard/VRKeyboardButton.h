#pragma once
// One key of the VR keyboard: reports its label when its button is pressed. The pointers recognise
// keys by this component.
#include "engine/base/CallbackList.h"
#include "engine/core/Object.h"
#include "interaction/keyboard/VRKeyboardData.h"

#include <string>

namespace engine {
class Button;
class Image;
class Text;
template <class T> class TypeBuilder;
} // namespace engine

namespace Ostrel::VRKeyboard {

class VRKeyboardButton : public VRKeyboardBase {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> label;
    // The image of the child named "Image"; none when the key has no such child.
    engine::Ref<engine::Image> icon;

    void Init();
    // Shows the label instead of the icon when ignoreIcon is set (on a key that has an icon).
    void SetKeyText(std::string value, bool ignoreIcon);
    void HandleClick();

    static void describe(engine::TypeBuilder<VRKeyboardButton>& t);

protected:
    void onDestroy() override;

private:
    engine::CallbackToken clickToken_ = 0;
};

} // namespace Ostrel::VRKeyboard
