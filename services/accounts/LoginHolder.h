#pragma once
// The holder of the signed-in user group; it survives scene loads.
#include "engine/core/Component.h"

#include <string>

namespace engine {
class World;
template <class T> class TypeBuilder;
} // namespace engine

class LoginHolder : public engine::Component {
public:
    static constexpr const char* kNoLogin = "NOLOGIN";
    std::string userGroup = kNoLogin;

    static void describe(engine::TypeBuilder<LoginHolder>& t);

protected:
    void awake() override;
};
