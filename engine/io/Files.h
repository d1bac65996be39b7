#pragma once
// File helpers. Every file the program writes goes through atomicWrite, so a failed write never
// leaves a half-written file in place of a good one. Names from outside pass safeFileName or
// safeRelativePath before they touch the disk.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

// One plain file name: not empty, no '/', '\\', NUL or control characters, not "." or "..", no drive
// prefix ("C:"), no wildcard ('*', '?'), not absolute.
bool safeFileName(std::string_view name);

// Plain names joined with '/' (no empty, "." or ".." segment, no backslash, not absolute), resolved
// under base. Returns the joined path, or nothing when the name is not safe.
std::optional<fs::path> safeRelativePath(const fs::path& base, std::string_view relative);

// Writes to a temporary file in the same folder, flushes and syncs it, then renames it over path.
// On any failure the temporary file is removed, the old file is left as it was, and false returns
// (with a reason in *error when given).
bool atomicWrite(const fs::path& path, std::string_view bytes, std::string* error = nullptr);
// Same, with the bytes produced by a writer; a writer that returns false aborts the write.
bool atomicWrite(const fs::path& path, const std::function<bool(std::ostream&)>& writer,
                 std::string* error = nullptr);
// File mode for the final file (for example 0600); applied before the rename.
bool atomicWrite(const fs::path& path, std::string_view bytes, unsigned mode, std::string* error);

std::optional<std::string> readFile(const fs::path& path);
bool fileExists(const fs::path& path); // a regular file
bool dirExists(const fs::path& path);
std::optional<std::uint64_t> fileSize(const fs::path& path);
bool ensureDir(const fs::path& path);  // creates missing folders; true when it exists afterwards
bool removeFile(const fs::path& path); // true when no file is there afterwards
std::vector<std::string> listDir(const fs::path& dir); // names, sorted; empty when missing

// A unique temporary name beside path ("name.tmp-XXXXXX"); the file is not created.
fs::path tempNameBeside(const fs::path& path);

} // namespace engine
