#pragma once
// Scene and asset files held in memory, for tests that load scene data from strings.
#include "engine/scene/DataSource.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vrs::test {

class MemorySource : public engine::DataSource {
public:
    std::map<std::string, std::string> files;
    std::optional<std::string> read(const std::string& path) const override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool exists(const std::string& path) const override { return files.count(path) > 0; }
    std::vector<std::string> list() const override {
        std::vector<std::string> out;
        for (auto& [k, v] : files)
            out.push_back(k);
        return out;
    }
    std::string describe() const override { return "memory"; }
};

} // namespace vrs::test
