#pragma once
// Where scene files and assets are read from: a folder, or (later) a bundle. Paths inside a source
// are '/'-separated and relative to its root; nothing outside the root can be named.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual std::optional<std::string> read(const std::string& path) const = 0;
    virtual bool exists(const std::string& path) const = 0;
    // Every file path in the source, sorted.
    virtual std::vector<std::string> list() const = 0;
    // For messages: the folder or bundle file.
    virtual std::string describe() const = 0;
    // The real file behind a path, when there is one (videos, audio streamed from disk).
    virtual std::optional<std::filesystem::path> filePath(const std::string&) const { return std::nullopt; }
};

class FolderSource : public DataSource {
public:
    explicit FolderSource(std::filesystem::path root) : root_(std::move(root)) {}
    std::optional<std::string> read(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    std::vector<std::string> list() const override;
    std::string describe() const override { return root_.string(); }
    std::optional<std::filesystem::path> filePath(const std::string& path) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Joins a relative reference to the folder of the file that makes it ("a/b.json" + "../c.png" ->
// "c.png"); nothing when it is absolute or climbs out of the source root.
std::optional<std::string> joinDataPath(const std::string& fromFile, const std::string& relative);

} // namespace engine
