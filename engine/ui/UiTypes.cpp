/*
 * Gives the type registry the UI assets, records and components, each under its own C++ name
 * written as a string. The work is one function that runs straight through, and its order carries
 * the dependencies: render types, then the font asset and the records, then the components that
 * may have fields of those types.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// There is no guard in here, so a second call runs each registration again and relies on those
// calls to accept repeats.
void registerUiTypes() {
    // Comes before the UI types so that a UI field naming a render type can find it already
    // described.
    registerRenderTypes();
    // Records and assets first: fields name their types when they are described.
    registerRecord<Font>("Font", TypeKind::Asset);
    registerRecord<RectOffset>("RectOffset");
    registerRecord<ColorBlock>("ColorBlock");
    // Nothing is discovered automatically: a new component needs its own line from here on, and a
    // new record type belongs above.
    registerComponent<Canvas>("Canvas");
    registerComponent<CanvasGroup>("CanvasGroup");
    registerComponent<Graphic>("Graphic");
    registerComponent<Image>("Image");
    registerComponent<RawImage>("RawImage");
    registerComponent<Text>("Text");
    registerComponent<TextMesh>("TextMesh");
    registerComponent<Mask>("Mask");
    registerComponent<Outline>("Outline");
    registerComponent<Selectable>("Selectable");
    registerComponent<Button>("Button");
    registerComponent<ToggleGroup>("ToggleGroup");
    registerComponent<Toggle>("Toggle");
    registerComponent<Slider>("Slider");
    registerComponent<EventTrigger>("EventTrigger");
    registerComponent<InputField>("InputField");
    registerComponent<ScrollRect>("ScrollRect");
    registerComponent<LayoutElement>("LayoutElement");
    registerComponent<LayoutGroup>("LayoutGroup");
    registerComponent<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
    registerComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registerComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    registerComponent<GridLayoutGroup>("GridLayoutGroup");
    registerComponent<ContentSizeFitter>("ContentSizeFitter");
    registerComponent<EventSystem>("EventSystem");
    registerComponent<BaseInputModule>("BaseInputModule");
    registerComponent<PointerInputModule>("PointerInputModule");
    registerComponent<StandaloneInputModule>("StandaloneInputModule");
}

} // namespace engine
