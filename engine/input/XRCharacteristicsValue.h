#pragma once
// Device characteristics in scene data: a name ("HeldInHand"), a list of names combined
// (["HeldInHand", "Controller", "Left"]) or a number made of known bits. Include it where a field of
// that type is described.
#include "engine/core/ValueTraits.h"
#include "engine/input/XRDevices.h"

namespace engine {

const std::vector<std::pair<const char*, XRCharacteristics>>& xrCharacteristicNames();

template <> struct ValueTraits<XRCharacteristics, void> {
    static const char* name() { return "characteristics"; }
    static bool read(XRCharacteristics& v, const Json& j, ReadContext& ctx);
    static void write(const XRCharacteristics& v, Json& j, WriteContext& ctx);
    static void copy(XRCharacteristics& d, const XRCharacteristics& s, CopyContext&) { d = s; }
    static bool fromAny(const std::any& a, std::any& out) {
        if (auto* p = std::any_cast<XRCharacteristics>(&a)) return out = *p, true;
        if (auto* p = std::any_cast<int>(&a)) return out = static_cast<XRCharacteristics>(*p), true;
        return false;
    }
};

} // namespace engine
