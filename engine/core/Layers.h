#pragma once
// Names of the 32 object layers of a world: the built-in ones and those scenes define.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    LayerNames() {
        names_[0] = "Default";
        names_[1] = "TransparentFX";
        names_[2] = "Ignore Raycast";
        names_[4] = "Water";
        names_[5] = "UI";
    }
    // -1 when the name is unknown.
    int nameToLayer(std::string_view name) const {
        for (int i = 0; i < 32; ++i)
            if (!names_[static_cast<std::size_t>(i)].empty() && names_[static_cast<std::size_t>(i)] == name) return i;
        return -1;
    }
    const std::string& layerToName(int layer) const {
        static const std::string empty;
        return layer >= 0 && layer < 32 ? names_[static_cast<std::size_t>(layer)] : empty;
    }
    // Gives the name a layer (the first free one from 8 up) unless it has one; -1 when all are taken.
    int define(std::string_view name) {
        if (int l = nameToLayer(name); l >= 0) return l;
        for (int i = 8; i < 32; ++i)
            if (names_[static_cast<std::size_t>(i)].empty()) {
                names_[static_cast<std::size_t>(i)] = std::string(name);
                return i;
            }
        return -1;
    }
    bool set(int layer, std::string name) {
        if (layer < 0 || layer >= 32) return false;
        names_[static_cast<std::size_t>(layer)] = std::move(name);
        return true;
    }
    unsigned getMask(std::initializer_list<std::string_view> names) const {
        unsigned m = 0;
        for (auto n : names)
            if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
        return m;
    }

private:
    std::array<std::string, 32> names_;
};

} // namespace engine
