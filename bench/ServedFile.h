/*
 * The constructor writes the file into a new folder and then starts a TestServer on it, so a
 * finished object is ready to fetch from. The destructor takes the two down in reverse. seconds()
 * turns steady_clock differences into the plain numbers that rates are divided by.
 */
#pragma once
// A large file served over loopback for the download benchmarks, in a temporary folder removed at
// the end.
#include "tests/support/TestServer.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace benchsupport {

namespace fs = std::filesystem;

struct ServedFile {
    fs::path dir;
    std::unique_ptr<testsupport::TestServer> server;

    // Writes size bytes of a fixed pattern to dir/folder/relative and serves dir/folder.
    ServedFile(const std::string& prefix, const std::string& folder, const fs::path& relative,
               std::int64_t size) {
        std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp replaces the X's inside tmpl itself, so dir is taken from tmpl only after the
        // call.
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        fs::path file = dir / folder / relative;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 131) ^ (i >> 8));
        // Whole blocks go out until less than one remains: 200,000,000 bytes make 190 blocks of
        // 1,048,576 and a last piece of 770,560.
        for (std::int64_t left = size; left > 0; left -= static_cast<std::int64_t>(block.size()))
            out.write(block.data(), std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
        out.close();
        server = std::make_unique<testsupport::TestServer>();
        server->serveFolder(dir / folder);
    }
    ~ServedFile() {
        // The server is destroyed before the folder it serves; the error_code overload keeps a
        // failed removal from throwing out of the destructor.
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ServedFile(const ServedFile&) = delete;
    ServedFile& operator=(const ServedFile&) = delete;
};

inline double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace benchsupport
