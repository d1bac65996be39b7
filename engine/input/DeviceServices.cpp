#include "engine/input/DeviceServices.h"

namespace engine {

bool Permissions::hasUserAuthorizedPermission(const std::string& name) const {
    auto it = authorized_.find(name);
    if (it != authorized_.end()) return it->second;
    // A permission nobody has asked about yet is granted where no user is asked.
    auto answer = answers_.find(name);
    return answer == answers_.end() || answer->second;
}

void Permissions::requestUserPermission(const std::string& name) {
    requests_.push_back(name);
    auto answer = answers_.find(name);
    bool granted = answer == answers_.end() || answer->second;
    authorized_[name] = granted;
    if (granted)
        permissionGranted.invoke(name);
    else
        permissionDenied.invoke(name);
}

void HostActivity::moveTaskToBack(bool) {
    ++movedToBack_;
}

} // namespace engine
