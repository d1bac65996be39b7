#pragma once
// The holder of the signed-in user group; it survives scene loads. The downloads read the group
// through UserGroupSource.
#include "engine/core/Component.h"
#include "platform/UserGroup.h"

#include <string>

namespace engine {
class World;
template <class T> class TypeBuilder;
} // namespace engine

class LoginHolder : public engine::Component, public UserGroupSource {
public:
    std::string userGroup = kNoLogin;

    const std::string& UserGroup() const override { return userGroup; }

    static void describe(engine::TypeBuilder<LoginHolder>& t);

protected:
    void awake() override;
};
