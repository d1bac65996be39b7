#pragma once
// The key-value preference store: strings, ints and floats in an SQLite file in the data folder.
// A key holds one type at a time; a getter of another type returns its default.
//
// Durability: every set and delete is its own committed transaction (WAL journal), so a crash never
// loses or half-applies an earlier one; save() checkpoints and syncs, after which the values survive a
// power loss as well. A file that is not a usable store is moved aside to "<name>.corrupt-<n>" and a
// fresh one is started; a file that cannot be opened at all leaves an in-memory store for the session.
// The API never throws and never logs: ok() and lastError() report what went wrong.
// Main thread only.
#include "engine/core/World.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Prefs : public WorldService {
public:
    static constexpr const char* kDefaultFileName = "prefs.sqlite3";

    // An empty path keeps the values in memory only (tests, a world without a data folder).
    explicit Prefs(std::filesystem::path file = {});
    ~Prefs() override;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The world's store, made on first use: prefs.sqlite3 in its data folder, or in memory when the
    // world has none.
    static Prefs& of(World& world);

    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    // Makes every earlier write durable on disk; false when that failed.
    bool save();

    // False while the store is not backed by its file or the last operation failed.
    bool ok() const;
    // The most recent problem, including a corrupt file that was moved aside; empty when none.
    const std::string& lastError() const;
    // Where a corrupt file was moved when this store opened; empty when it was not.
    const std::filesystem::path& movedAside() const;
    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
