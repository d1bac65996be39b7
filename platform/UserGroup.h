#pragma once
// The signed-in user group as the platform's downloads read it. The account holder above implements
// this beside its engine base; the downloads find it by this type.
#include <string>

class UserGroupSource {
public:
    // The group while no client user is signed in.
    static constexpr const char* kNoLogin = "NOLOGIN";

    virtual ~UserGroupSource() = default;
    virtual const std::string& UserGroup() const = 0;
};
