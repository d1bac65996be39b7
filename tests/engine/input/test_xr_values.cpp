/*
 * Checks how two input enums are read from JSON through ValueTraits: XRCharacteristics from a
 * name, a list of names or a number, and KeyCode from the input system's key names. A value that
 * isn't recognised makes read() return false.
 */
#include "engine/input/Input.h"
#include "engine/input/XRCharacteristicsValue.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(XRCharacteristicsValue, ReadsNamesListsAndKnownBitsOnly) {
    struct Case {
        const char* json;
        bool ok;
        XRCharacteristics value;
    };
    using C = XRCharacteristics;
    // Numbers are taken as combined bits: 772 is 512 + 256 + 4, the same as the three flags
    // joined. 1024 has a bit outside the known ones and is refused, as is a negative number.
    for (const Case& c :
         {Case{R"("HeldInHand")", true, C::HeldInHand},
          Case{R"(["HeldInHand", "Controller", "Left"])", true, C::HeldInHand | C::Controller | C::Left},
          Case{"772", true, C::HeldInHand | C::Right | C::Left}, Case{"1024", false, C::None},
          Case{R"("Feet")", false, C::None}, Case{"-1", false, C::None}}) {
        XRCharacteristics v = C::None;
        ReadContext ctx;
        const bool ok = ValueTraits<XRCharacteristics>::read(v, Json::parse(c.json), ctx);
        EXPECT_EQ(ok, c.ok) << c.json;
        // After a refused read the value is left unchecked.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.json;
        }
    }
}

TEST(KeyCodeValue, KeysReadByTheirInputNames) {
    for (auto [name, key] : {std::pair{"mouse 0", KeyCode::Mouse0}, std::pair{"up", KeyCode::UpArrow},
                             std::pair{"left shift", KeyCode::LeftShift}}) {
        KeyCode k = KeyCode::None;
        ReadContext ctx;
        EXPECT_TRUE(ValueTraits<KeyCode>::read(k, Json(name), ctx)) << name;
        EXPECT_EQ(k, key) << name;
    }
    KeyCode k = KeyCode::None;
    ReadContext ctx;
    EXPECT_FALSE(ValueTraits<KeyCode>::read(k, Json("hyper"), ctx));
}

} // namespace
