/*
 * Holds the fixed tables that turn option numbers and names into XR buttons, and prunes device
 * lists.
 */
#include "interaction/pointers/XRButtonOptions.h"

#include <algorithm>

// Indexed by the option number, so 1 gives "gripButton"; reordering changes what stored numbers
// mean.
const char* const kXRButtonOptionNames[4] = {"triggerButton", "gripButton", "secondaryButton",
                                             "primaryButton"};

const std::map<std::string, engine::XRButton>& xrButtonUsages() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::map<std::string, engine::XRButton> m{{"triggerButton", engine::XRButton::Trigger},
                                                           {"gripButton", engine::XRButton::Grip},
                                                           {"secondaryButton", engine::XRButton::Secondary},
                                                           {"primaryButton", engine::XRButton::Primary}};
    return m;
}

void dropDisconnected(engine::World& world, std::vector<engine::XRNode>& devices) {
    auto& xr = engine::xrDevices(world);
    // Remaining nodes keep their relative order.
    std::erase_if(devices, [&xr](engine::XRNode n) { return !xr.device(n).connected; });
}
