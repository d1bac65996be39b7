#pragma once
// Services of phones and headsets that a desktop has no counterpart for: run-time permissions and
// the host activity. They are stand-ins whose answers tests set: a permission is granted unless a
// test says otherwise, and sending the application to the background is only counted.
#include "engine/base/CallbackList.h"
#include "engine/core/World.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Permissions {
public:
    static Permissions& of(World& world) { return world.store<Permissions>(); }

    bool hasUserAuthorizedPermission(const std::string& name) const;
    // Asks the user; the answer comes at once as one of the two events and is remembered.
    void requestUserPermission(const std::string& name);
    CallbackList<const std::string&> permissionGranted;
    CallbackList<const std::string&> permissionDenied;

    // What the user answers to a request of that name (granted unless set).
    void setAnswer(const std::string& name, bool granted) { answers_[name] = granted; }
    // Forgets the user's earlier answers, as a fresh install would.
    void revokeAll() { authorized_.clear(); }
    const std::vector<std::string>& requests() const { return requests_; }

private:
    std::map<std::string, bool> answers_;
    std::map<std::string, bool> authorized_;
    std::vector<std::string> requests_;
};

class HostActivity {
public:
    static HostActivity& of(World& world) { return world.store<HostActivity>(); }

    // Sends the application to the background; here it is counted.
    void moveTaskToBack(bool nonRoot);
    int movedToBack() const { return movedToBack_; }
    std::string deviceModel = "Desktop";

private:
    int movedToBack_ = 0;
};

} // namespace engine
