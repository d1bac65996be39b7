#pragma once
// The disclaimer scene: shows the catalogue's disclaimer (the stored text, else the text fetched from
// its address), offers the accept button once a text is shown, and on acceptance stores it in the
// catalogue file and goes on to the library.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class Text;
class World;
template <class T> class TypeBuilder;
} // namespace engine

class DisclaimerManager : public engine::Component {
public:
    engine::Ref<engine::Button> acceptButton; // carries a button adapter
    engine::Ref<engine::Text> disclaimerText;
    std::string loadFailedText; // shown when no text can be had

    // The text step: picks the text, shows it and offers the accept button when it is one.
    engine::Routine GetDisclaimer();
    void UserAccepts();

    // Where the disclaimer text is fetched from: an address as it stands, or a name relative to the
    // content store (a plain path below it); nothing when the name is not safe.
    static std::optional<std::string> TextAddress(engine::World& world, const std::string& contentUrl);

    static void describe(engine::TypeBuilder<DisclaimerManager>& t);

protected:
    void start() override;
    void validate(engine::Validation& v) override;

private:
    bool accepted_ = false;
};
