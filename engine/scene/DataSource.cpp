/*
 * Reads files below a root folder and joins the relative paths that data files use to name each
 * other. FolderSource passes each requested path through safeRelativePath before it touches the
 * disk, and a refused path looks the same as a missing file. joinDataPath works on text alone, so
 * its result still has to go to a source to be read.
 */
#include "engine/scene/DataSource.h"

#include "engine/io/Files.h"

#include <algorithm>

namespace engine {

std::optional<std::string> FolderSource::read(const std::string& path) const {
    auto p = safeRelativePath(root_, path);
    if (!p) return std::nullopt;
    return readFile(*p);
}

bool FolderSource::exists(const std::string& path) const {
    auto p = safeRelativePath(root_, path);
    return p && fileExists(*p);
}

std::optional<std::filesystem::path> FolderSource::filePath(const std::string& path) const {
    auto p = safeRelativePath(root_, path);
    if (!p || !fileExists(*p)) return std::nullopt;
    return p;
}

std::vector<std::string> FolderSource::list() const {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code form doesn't throw: a missing root gives an empty list, and a failed step
    // ends the walk with what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) out.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> joinDataPath(const std::string& fromFile, const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos ||
        relative.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    auto push = [&](const std::string& s) -> bool {
        std::size_t start = 0;
        while (start <= s.size()) {
            auto slash = s.find('/', start);
            std::string seg = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (seg == "..") {
                // From "a/b.json", "../../c.png" pops "a" and then finds nothing left to pop, so
                // it is refused.
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!seg.empty() && seg != ".") {
                parts.push_back(seg);
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return true;
    };
    auto slash = fromFile.rfind('/');
    if (slash != std::string::npos && !push(fromFile.substr(0, slash))) return std::nullopt;
    // A reference such as "." from a file at the root leaves no segments and names no file.
    if (!push(relative) || parts.empty()) return std::nullopt;
    std::string out;
    for (auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

} // namespace engine
