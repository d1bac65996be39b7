#include "engine/io/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::size_t kMaxNameBytes = 255; // NAME_MAX on the file systems we run on
constexpr mode_t kDefaultMode = 0644;

void setError(std::string* error, const std::string& what, int err) {
    if (!error) return;
    *error = what;
    if (err != 0) {
        *error += ": ";
        *error += std::strerror(err);
    }
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a renamed file durable: the new directory entry reaches the disk, not only the data.
void syncDir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeAtomically(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode,
                     std::string* error) {
    try {
        if (path.empty() || !path.has_filename()) {
            setError(error, "no file name in '" + path.string() + "'", 0);
            return false;
        }
        // Without an explicit mode a replaced file keeps its own, so a private file stays private.
        if (!mode) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
        }

        fs::path tmp;
        int fd = -1;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            tmp = tempNameBeside(path);
            fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kDefaultMode);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            int err = errno;
            setError(error, "cannot create '" + tmp.string() + "'", err);
            return false;
        }

        // Takes errno first, before anything else can change it.
        auto fail = [&](const char* what, const fs::path& subject) {
            int err = errno;
            if (fd >= 0) ::close(fd);
            ::unlink(tmp.c_str());
            setError(error, std::string(what) + " '" + subject.string() + "'", err);
            return false;
        };

        if (!writeAll(fd, bytes)) return fail("cannot write", tmp);
        if (::fsync(fd) != 0) return fail("cannot sync", tmp);
        if (mode && ::fchmod(fd, *mode) != 0) return fail("cannot set the mode of", tmp);
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) return fail("cannot close", tmp);
        if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace", path);

        syncDir(path.has_parent_path() ? path.parent_path() : fs::path("."));
        return true;
    } catch (const std::exception& e) {
        setError(error, e.what(), 0);
        return false;
    }
}

} // namespace

bool safeFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (name == "." || name == "..") return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\' || c == '*' || c == '?') return false;
    }
    // "C:x" is relative to a drive's current folder on the systems that have drives.
    if (name.size() >= 2 && name[1] == ':') {
        char d = name[0];
        if ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) return false;
    }
    return true;
}

std::optional<fs::path> safeRelativePath(const fs::path& base, std::string_view relative) {
    if (relative.empty()) return std::nullopt;
    fs::path out = base;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = relative.find('/', start);
        std::string_view segment =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!safeFileName(segment)) return std::nullopt;
        out /= fs::path(std::string(segment));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

bool atomicWrite(const fs::path& path, std::string_view bytes, std::string* error) {
    return writeAtomically(path, bytes, std::nullopt, error);
}

bool atomicWrite(const fs::path& path, const std::function<bool(std::ostream&)>& writer, std::string* error) {
    std::string bytes;
    try {
        std::ostringstream buffer;
        if (!writer || !writer(buffer)) {
            setError(error, "writing '" + path.string() + "' was abandoned", 0);
            return false;
        }
        if (!buffer) {
            setError(error, "writing '" + path.string() + "' failed", 0);
            return false;
        }
        bytes = std::move(buffer).str();
    } catch (const std::exception& e) {
        setError(error, "writing '" + path.string() + "' failed: " + e.what(), 0);
        return false;
    } catch (...) {
        setError(error, "writing '" + path.string() + "' failed", 0);
        return false;
    }
    return writeAtomically(path, bytes, std::nullopt, error);
}

bool atomicWrite(const fs::path& path, std::string_view bytes, unsigned mode, std::string* error) {
    return writeAtomically(path, bytes, static_cast<mode_t>(mode & 07777), error);
}

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return std::nullopt;
    return out;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool dirExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<std::uint64_t> fileSize(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

bool ensureDir(const fs::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool removeFile(const fs::path& path) {
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) return true;
    if (fs::is_directory(st)) return false; // never takes a folder away
    fs::remove(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> listDir(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path tempNameBeside(const fs::path& path) {
    static constexpr char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string suffix(6, '0');
    try {
        std::random_device rd;
        std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlnum) - 2);
        for (char& c : suffix)
            c = kAlnum[pick(rd)];
    } catch (...) {
        // No entropy source: the counter and the address still keep names apart in this process.
        static std::atomic<std::uint64_t> counter{0};
        std::uint64_t v = (++counter * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(::getpid());
        for (char& c : suffix) {
            c = kAlnum[v % (sizeof kAlnum - 1)];
            v /= sizeof kAlnum - 1;
        }
    }
    return path.parent_path() / (path.filename().string() + ".tmp-" + suffix);
}

} // namespace engine
