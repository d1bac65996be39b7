/*
 * Gives the app tests a throw-away folder, small text file helpers and a way to run the built
 * executable through the shell. runVrsafety quotes its arguments, runs in the given folder and
 * reads both output streams back from files there, so that folder must exist and outlive the call.
 */
#pragma once
// Fresh folders and runs of the built executable, for the app tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace vrs::test {

// A new empty folder, removed again with its contents when the object goes.
class FreshDir {
public:
    FreshDir() {
        std::string tmpl = (std::filesystem::path(testing::TempDir()) / "vrs-app-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so path_ is taken from
        // tmpl only afterwards.
        if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = tmpl;
    }
    ~FreshDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, perhaps while the other object is still
    // in use.
    FreshDir(const FreshDir&) = delete;
    FreshDir& operator=(const FreshDir&) = delete;
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A file that can't be opened reads as an empty string.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunResult {
    int code = -1;
    std::string out, err;
};

// Closes the quotes around each single quote and escapes it: it's becomes 'it'\''s'.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs ${VRS_BINARY_DIR}/vrsafety with args in dir, its output kept in files there.
inline RunResult runVrsafety(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    std::string cmd = "cd " + shellQuote(dir.string()) + " && " + shellQuote(VRS_BINARY_DIR "/vrsafety");
    for (auto& a : args)
        cmd += " " + shellQuote(a);
    // The redirections follow the cd, so the relative names land in dir. Empty standard input
    // keeps the program from waiting for a terminal.
    cmd += " >stdout.txt 2>stderr.txt </dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    // std::system returns a wait status, not the exit code; -1 stands for a shell that did not
    // exit normally.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readText(dir / "stdout.txt");
    r.err = readText(dir / "stderr.txt");
    return r;
}

} // namespace vrs::test
