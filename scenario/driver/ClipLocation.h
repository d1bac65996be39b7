#pragma once
// Where a video phase's clip location points. A relative location lies below the content store's
// library folder; an absolute one must be an http(s) address, or a file:// address inside the
// content store or the data folder. Anything else is refused, with why.
#include <optional>
#include <string>

namespace engine {
class World;
}

std::optional<std::string> resolveClipLocation(engine::World& world, const std::string& location,
                                               std::string& why);
