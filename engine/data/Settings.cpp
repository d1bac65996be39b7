/*
 * Answers lookups from three JSON objects in order of priority: overrides, then files, then
 * defaults. A load parses its file into a temporary first, so a failed one leaves the layers
 * unchanged. The typed getters take the value from the highest layer that has the key; if it does
 * not convert, they return the caller's default without trying a lower layer. describe() merges
 * the layers into one text with secrets masked.
 */
#include "engine/data/Settings.h"

#include "engine/core/World.h"
#include "engine/data/JsonRecord.h"
#include "engine/io/Files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The fixed length keeps the output from showing how long a secret is.
constexpr const char* kMask = "********";

// A settings layer from a file: a JSON object, or an error naming the file.
bool readLayer(const std::filesystem::path& file, Json& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "settings file '" + file.string() + "' " + why;
        return false;
    };
    auto text = readFile(file);
    if (!text) return fail("cannot be read");
    Json j;
    std::string why;
    if (!parseJson(*text, j, &why)) return fail("is not valid JSON: " + why);
    if (!j.is_object()) return fail(std::string("must hold a JSON object, found ") + j.type_name());
    out = std::move(j);
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // Taking unsigned char matters: std::tolower is undefined for the negative values a plain char
    // may hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Masks every value under a secret key, at any depth; an empty or null value stays, so an unset
// secret can be seen as unset.
void maskSecrets(Json& j) {
    if (j.is_array()) {
        for (auto& e : j)
            maskSecrets(e);
        return;
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Json& v = it.value();
        bool unset = v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty());
        // A secret key hides its whole value, even an object: {"token": {"a": 1}} becomes
        // {"token": "********"}. Under other keys the search goes deeper.
        if (Settings::isSecretKey(it.key()) && !unset)
            v = kMask;
        else
            maskSecrets(v);
    }
}

template <class V> bool parseWhole(const std::string& s, V& out) {
    auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole string must be used up: "42" parses, while "42px", " 42" and an empty string do
    // not. A number too large for V sets ec.
    return ec == std::errc() && p == end && !s.empty();
}

} // namespace

struct Settings::Impl {
    Json defaults = Json::object();
    Json files = Json::object();
    Json overrides = Json::object();

    // Keys match whole names at the top level only. A key holding null still counts as found and
    // hides the lower layers. The pointer refers into a layer, so use it before that layer
    // changes.
    const Json* find(std::string_view key) const {
        for (const Json* layer : {&overrides, &files, &defaults}) {
            auto it = layer->find(key);
            if (it != layer->end()) return &*it;
        }
        return nullptr;
    }
};

Settings::Settings() : impl_(std::make_unique<Impl>()) {}
Settings::~Settings() = default;
// Copies all three layers, so later changes to one object do not show in the other.
Settings::Settings(const Settings& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Settings& Settings::operator=(const Settings& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}

Settings& Settings::of(World& world) {
    return world.store<Settings>();
}

bool Settings::loadDefaults(const std::filesystem::path& file, std::string* error) {
    Json layer;
    if (!readLayer(file, layer, error)) return false;
    // Replaces the whole layer, unlike loadFile(), which adds to what earlier files set.
    impl_->defaults = std::move(layer);
    return true;
}

bool Settings::loadFile(const std::filesystem::path& file, std::string* error) {
    Json layer;
    if (!readLayer(file, layer, error)) return false;
    // Merges top-level keys only: loading {"a": {"x": 1}} and then {"a": {"y": 2}} leaves "a" as
    // {"y": 2}.
    for (auto it = layer.begin(); it != layer.end(); ++it)
        impl_->files[it.key()] = std::move(it.value());
    return true;
}

void Settings::set(std::string_view key, std::string_view value) {
    // Stored as a JSON string and converted on reading: "5" gives 5 from getInt(), but getJson()
    // returns the string.
    impl_->overrides[std::string(key)] = std::string(value);
}

void Settings::setJson(std::string_view key, const Json& value) {
    impl_->overrides[std::string(key)] = value;
}

bool Settings::has(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    const Json* v = impl_->find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

int Settings::getInt(std::string_view key, int defaultValue) const {
    const Json* v = impl_->find(key);
    if (!v) return defaultValue;
    if (v->is_string()) {
        int out = 0;
        return parseWhole(v->get_ref<const std::string&>(), out) ? out : defaultValue;
    }
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // is_number_integer() is true for unsigned values too, so these are handled first; read as
        // int64_t, a huge one could turn negative and pass the range check.
        if (v->is_number_unsigned()) {
            auto u = v->get<std::uint64_t>();
            return u <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(u) : defaultValue;
        }
        auto i = v->get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // Accepts whole numbers only: 3.0 gives 3, 3.5 gives the default. The range is tested
        // before the cast, which is undefined for a double that does not fit.
        return std::floor(d) == d && d >= INT_MIN && d <= INT_MAX ? static_cast<int>(d) : defaultValue;
    }
    return defaultValue;
}

float Settings::getFloat(std::string_view key, float defaultValue) const {
    const Json* v = impl_->find(key);
    if (!v) return defaultValue;
    if (v->is_number()) return v->get<float>();
    float out = 0;
    if (v->is_string() && parseWhole(v->get_ref<const std::string&>(), out)) return out;
    return defaultValue;
}

bool Settings::getBool(std::string_view key, bool defaultValue) const {
    const Json* v = impl_->find(key);
    if (!v) return defaultValue;
    // JSON numbers are not taken as booleans: the string "1" is true, but the number 1 gives the
    // default.
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        std::string s = lower(v->get_ref<const std::string&>());
        if (s == "true" || s == "1") return true;
        if (s == "false" || s == "0") return false;
    }
    return defaultValue;
}

Json Settings::getJson(std::string_view key) const {
    const Json* v = impl_->find(key);
    // A missing key and a stored null both come back as null; has() tells them apart.
    return v ? *v : Json();
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    // Keys come out in the order first met, defaults before files before overrides, without
    // repeats.
    for (const Json* layer : {&impl_->defaults, &impl_->files, &impl_->overrides})
        for (auto it = layer->begin(); it != layer->end(); ++it)
            if (std::find(out.begin(), out.end(), it.key()) == out.end()) out.push_back(it.key());
    return out;
}

std::string Settings::describe() const {
    Json all = Json::object();
    for (auto& k : keys())
        all[k] = *impl_->find(k);
    maskSecrets(all);
    return dumpJson(all);
}

bool Settings::isSecretKey(std::string_view key) {
    std::string k = lower(key);
    // Matches anywhere in the name, ignoring case, so "apiKey" counts as secret and so does
    // "keyboard".
    for (const char* word : {"password", "secret", "key", "token"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

} // namespace engine
