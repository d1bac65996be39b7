/*
 * Gives each UI enum a table that pairs its enumerators with the text used for them in scene data.
 * One macro generates an EnumTraits specialisation per enum, and the macro is undefined at the end
 * so that it does not leak into the sources that include this. Several enums are nested in
 * classes, such as Slider::Direction, and a nested enum can be named only once its class is
 * defined, which is why the control headers are included in full. A source must see these
 * specialisations before it first uses EnumTraits for one of the enums.
 */
#pragma once
// Names of the UI enums in scene data. Included by the UI sources that describe their types.
#include "engine/core/ValueTraits.h"
#include "engine/render/EnumNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// Takes the enum, then any number of {text, value} pairs. The preprocessor splits arguments at
// commas even inside braces, so the pairs arrive in pieces and __VA_ARGS__ puts them back together
// with their commas. The table is a function-local static: it is built on the first call to
// names(), and later calls return a reference to the same list. The expansion already ends in a
// semicolon, so uses need none. It must be expanded inside namespace engine, because it
// specialises EnumTraits by its unqualified name.
#define VRS_UI_ENUM(E, ...)                                                                                  \
    template <> struct EnumTraits<E> {                                                                       \
        static constexpr bool writeNames = true;                                                             \
        static const EnumNameList<E>& names() {                                                              \
            static const EnumNameList<E> n{__VA_ARGS__};                                                     \
            return n;                                                                                        \
        }                                                                                                    \
    };

// The strings are written separately from the enumerators. Renaming an enumerator breaks the build
// here until the value is updated, but the string can stay, so existing scene data keeps its
// spelling. Adding an enumerator compiles without an entry, so its pair has to be added by hand.
// Texts need to be distinct only within one enum: "Overflow" appears for both HorizontalWrapMode
// and VerticalWrapMode, and "UpperLeft" for both TextAnchor and GridLayoutGroup::Corner, each in
// its own table.
VRS_UI_ENUM(RenderMode, {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
            {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}, {"WorldSpace", RenderMode::WorldSpace})
VRS_UI_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight})
VRS_UI_ENUM(FontStyle, {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold},
            {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic})
VRS_UI_ENUM(HorizontalWrapMode, {"Wrap", HorizontalWrapMode::Wrap},
            {"Overflow", HorizontalWrapMode::Overflow})
VRS_UI_ENUM(VerticalWrapMode, {"Truncate", VerticalWrapMode::Truncate},
            {"Overflow", VerticalWrapMode::Overflow})
VRS_UI_ENUM(TextAlignment, {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center},
            {"Right", TextAlignment::Right})
VRS_UI_ENUM(Image::Type, {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced},
            {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled})
VRS_UI_ENUM(Image::FillMethod, {"Horizontal", Image::FillMethod::Horizontal},
            {"Vertical", Image::FillMethod::Vertical}, {"Radial90", Image::FillMethod::Radial90},
            {"Radial180", Image::FillMethod::Radial180}, {"Radial360", Image::FillMethod::Radial360})
VRS_UI_ENUM(Selectable::Transition, {"None", Selectable::Transition::None},
            {"ColorTint", Selectable::Transition::ColorTint})
VRS_UI_ENUM(Slider::Direction, {"LeftToRight", Slider::Direction::LeftToRight},
            {"RightToLeft", Slider::Direction::RightToLeft}, {"BottomToTop", Slider::Direction::BottomToTop},
            {"TopToBottom", Slider::Direction::TopToBottom})
VRS_UI_ENUM(InputField::ContentType, {"Standard", InputField::ContentType::Standard},
            {"Autocorrected", InputField::ContentType::Autocorrected},
            {"IntegerNumber", InputField::ContentType::IntegerNumber},
            {"DecimalNumber", InputField::ContentType::DecimalNumber},
            {"Alphanumeric", InputField::ContentType::Alphanumeric}, {"Name", InputField::ContentType::Name},
            {"EmailAddress", InputField::ContentType::EmailAddress},
            {"Password", InputField::ContentType::Password}, {"Pin", InputField::ContentType::Pin},
            {"Custom", InputField::ContentType::Custom})
VRS_UI_ENUM(InputField::LineType, {"SingleLine", InputField::LineType::SingleLine},
            {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
            {"MultiLineNewline", InputField::LineType::MultiLineNewline})
VRS_UI_ENUM(ScrollRect::MovementType, {"Unrestricted", ScrollRect::MovementType::Unrestricted},
            {"Elastic", ScrollRect::MovementType::Elastic}, {"Clamped", ScrollRect::MovementType::Clamped})
VRS_UI_ENUM(ContentSizeFitter::FitMode, {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
            {"MinSize", ContentSizeFitter::FitMode::MinSize},
            {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize})
VRS_UI_ENUM(GridLayoutGroup::Corner, {"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
            {"UpperRight", GridLayoutGroup::Corner::UpperRight},
            {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
            {"LowerRight", GridLayoutGroup::Corner::LowerRight})
VRS_UI_ENUM(GridLayoutGroup::Axis, {"Horizontal", GridLayoutGroup::Axis::Horizontal},
            {"Vertical", GridLayoutGroup::Axis::Vertical})
VRS_UI_ENUM(GridLayoutGroup::Constraint, {"Flexible", GridLayoutGroup::Constraint::Flexible},
            {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
            {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount})

#undef VRS_UI_ENUM

} // namespace engine
