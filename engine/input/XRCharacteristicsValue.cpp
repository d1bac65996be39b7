/*
 * Converts device characteristics between scene data and a bit mask. One name table serves both
 * directions: reading looks names up in it and derives the accepted bits from it, and writing
 * walks it to list the bits that are set. A new characteristic therefore has to be added to the
 * table before scene data can carry it.
 */
#include "engine/input/XRCharacteristicsValue.h"

namespace engine {

const std::vector<std::pair<const char*, XRCharacteristics>>& xrCharacteristicNames() {
    using C = XRCharacteristics;
    static const std::vector<std::pair<const char*, C>> n{{"None", C::None},
                                                          {"HeadMounted", C::HeadMounted},
                                                          {"Camera", C::Camera},
                                                          {"HeldInHand", C::HeldInHand},
                                                          {"HandTracking", C::HandTracking},
                                                          {"EyeTracking", C::EyeTracking},
                                                          {"TrackedDevice", C::TrackedDevice},
                                                          {"Controller", C::Controller},
                                                          {"TrackingReference", C::TrackingReference},
                                                          {"Left", C::Left},
                                                          {"Right", C::Right}};
    return n;
}

namespace {
// Adds one name's bit to those gathered so far, so a repeated name changes nothing and "None" adds
// nothing.
bool readOne(unsigned& bits, const Json& j, ReadContext& ctx) {
    if (!j.is_string())
        return ctx.error("expected a characteristic name, found " + detail::jsonKind(j)), false;
    auto s = j.get<std::string>();
    for (auto& [n, c] : xrCharacteristicNames())
        if (s == n) return bits |= static_cast<unsigned>(c), true;
    return ctx.error("unknown characteristic '" + s + "'"), false;
}
} // namespace

bool ValueTraits<XRCharacteristics, void>::read(XRCharacteristics& v, const Json& j, ReadContext& ctx) {
    unsigned bits = 0;
    if (j.is_number_integer()) {
        // Only known bits: data from outside cannot make a value the devices never report.
        auto n = j.get<std::int64_t>();
        unsigned known = 0;
        for (auto& [name, c] : xrCharacteristicNames())
            known |= static_cast<unsigned>(c);
        // With the table above, known is 1023: 324 (4 + 64 + 256) reads as HeldInHand, Controller
        // and Left, while 1024 is refused. The test runs in 64 bits, before narrowing, or
        // 4294967300 would pass as 4.
        if (n < 0 || (static_cast<std::uint64_t>(n) & ~static_cast<std::uint64_t>(known)) != 0)
            return ctx.error("no characteristics " + std::to_string(n)), false;
        bits = static_cast<unsigned>(n);
    } else if (j.is_array()) {
        // An empty list gives None.
        for (auto& e : j)
            if (!readOne(bits, e, ctx)) return false;
    } else if (!readOne(bits, j, ctx)) {
        return false;
    }
    // Assigned only after everything has parsed, so a failed read leaves the old value in place.
    v = static_cast<XRCharacteristics>(bits);
    return true;
}

void ValueTraits<XRCharacteristics, void>::write(const XRCharacteristics& v, Json& j, WriteContext&) {
    j = Json::array();
    // None is skipped explicitly because hasAll is true for a zero mask; a value without bits is
    // written as an empty list.
    for (auto& [n, c] : xrCharacteristicNames())
        if (c != XRCharacteristics::None && hasAll(v, c)) j.push_back(n);
}

} // namespace engine
