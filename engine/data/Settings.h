#pragma once
// Deployment settings (base addresses, service ids, key material, time-outs, flags) in three layers:
// the defaults file (assets/settings.default.json), then a settings file given at start (only the
// keys it has replace defaults; keys the defaults lack are kept for the modules that read them), then
// overrides set by the executable from its options, which win over both.
// Values whose key names a secret are masked by describe(); nothing here logs.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;
class World;

class Settings {
public:
    static constexpr const char* kDefaultsFileName = "settings.default.json";

    Settings();
    ~Settings();
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);

    // The world's settings (empty until the executable or a test loads them).
    static Settings& of(World& world);

    // Replaces the defaults layer. A file that is missing, does not parse or is not a JSON object is an
    // error naming the file; the layer is left as it was.
    bool loadDefaults(const std::filesystem::path& file, std::string* error = nullptr);
    // Overlays a settings file on the defaults; a later file wins over an earlier one. Errors as above.
    bool loadFile(const std::filesystem::path& file, std::string* error = nullptr);
    // Overrides from the command line.
    void set(std::string_view key, std::string_view value);
    void setJson(std::string_view key, const Json& value);

    bool has(std::string_view key) const;
    // Typed reads: a missing key or a value of another kind gives the default. A string override
    // ("10", "true") is read as the number or flag it spells.
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    bool getBool(std::string_view key, bool defaultValue = false) const;
    // The value as stored; null when missing.
    Json getJson(std::string_view key) const;
    // Every key: the defaults' order, then keys only the files have, then keys only overrides have.
    std::vector<std::string> keys() const;

    // The effective settings as indented JSON, with secret values masked.
    std::string describe() const;
    // Names containing "password", "secret", "key" or "token", in any case.
    static bool isSecretKey(std::string_view key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
