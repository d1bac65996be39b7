#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, running from construction to destruction, with
// scripted routes for the network tests:
//   GET/HEAD /mem/<name>     in-memory bytes (addBytes), Range applied by the server
//   GET/HEAD /files/<path>   files under the folder given to serveFolder, Range applied, streamed
//   any      /echo           JSON: method, content_type, body, headers, form (in body order), files
//   GET      /cookie/set?a=1&b=2   one Set-Cookie per pair, in order
//   GET      /cookie/echo    the Cookie header as sent (empty when none)
//   GET      /status/<code>  that status, body "status <code>"
//   GET      /slow?ms=N      answers "slow" after N ms (cut short when the server stops)
//   GET      /redirect?to=URL  302 to URL
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct SeenRequest {
    std::string method;
    std::string path;
    std::string range; // Range header, empty when none
};

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const; // "http://127.0.0.1:<port>" + path

    void addBytes(const std::string& name, std::string bytes);
    void serveFolder(const std::filesystem::path& dir);

    std::vector<SeenRequest> seen() const;
    std::vector<SeenRequest> seen(const std::string& path) const;

private:
    void handleFile(const httplib::Request& req, httplib::Response& res);
    void record(const httplib::Request& req);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::map<std::string, std::string> bytes_;
    std::filesystem::path folder_;
    std::vector<SeenRequest> seen_;
};

} // namespace testsupport
