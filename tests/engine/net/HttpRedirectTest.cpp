// A transfer that began on https follows redirects to https only: a loopback TLS server (with a
// certificate made for the test and trusted through the request) redirects to a plain server.
#include "NetTestUtil.h"

#include "engine/core/MainQueue.h"
#include "engine/io/Files.h"

#include <httplib.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Makes a throwaway key and self-signed certificate in a folder named after the process id, so
// test processes running side by side do not collide. The destructor removes the folder and
// swallows errors, as it must not throw.
struct TlsPair {
    fs::path dir = fs::temp_directory_path() / ("vrs-tls-" + std::to_string(::getpid()));
    fs::path cert = dir / "cert.pem";
    fs::path key = dir / "key.pem";
    bool made = false;
    TlsPair() {
        fs::create_directories(dir);
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                          "subjectAltName=IP:127.0.0.1 -keyout '" +
                          key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
        made = std::system(cmd.c_str()) == 0 && engine::fileExists(cert);
    }
    ~TlsPair() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST(HttpRedirects, FromHttpsOnlyToHttps) {
    TlsPair tls;
    ASSERT_TRUE(tls.made) << "openssl could not make a certificate";
    httplib::Server plain;
    // Binding comes before listening because the redirect handlers need the port numbers.
    int plainPort = plain.bind_to_any_port("127.0.0.1");
    // Atomic because the handler runs on a server thread while the test thread reads it.
    std::atomic<int> plainHits{0};
    plain.Get("/x", [&](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("in the clear", "text/plain");
    });
    httplib::SSLServer secure(tls.cert.c_str(), tls.key.c_str());
    // Has to come before the threads start: returning early with a joinable std::thread would
    // terminate the process.
    ASSERT_TRUE(secure.is_valid());
    int securePort = secure.bind_to_any_port("127.0.0.1");
    const std::string secureBase = "https://127.0.0.1:" + std::to_string(securePort);
    secure.Get("/down", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://127.0.0.1:" + std::to_string(plainPort) + "/x");
    });
    secure.Get("/up", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(secureBase + "/ok");
    });
    secure.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure", "text/plain");
    });
    std::thread plainThread([&] { plain.listen_after_bind(); });
    std::thread secureThread([&] { secure.listen_after_bind(); });
    // Both servers must be accepting before the first request goes out.
    while (!plain.is_running() || !secure.is_running())
        std::this_thread::yield();

    engine::MainQueue queue;
    engine::HttpClient client(queue);
    auto get = [&](const std::string& url) {
        engine::HttpRequest r;
        r.url = url;
        // The certificate is self-signed, so without this the TLS handshake would be refused.
        r.caFile = tls.cert.string();
        return client.sendBlocking(r, std::chrono::seconds(5));
    };
    auto up = get(secureBase + "/up");
    EXPECT_TRUE(up.ok()) << up.errorMessage;
    EXPECT_EQ(up.body, "secure");
    auto down = get(secureBase + "/down");
    EXPECT_FALSE(down.ok());
    EXPECT_EQ(down.error, engine::HttpError::Protocol) << down.errorMessage;
    // Checked before the plain request below, which raises the count itself.
    EXPECT_EQ(plainHits, 0);
    // A plain start may still be sent on to https or http.
    engine::HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(plainPort) + "/x";
    EXPECT_TRUE(client.sendBlocking(r, std::chrono::seconds(5)).ok());

    // Stopping makes the listen calls return; without that the joins would block forever.
    plain.stop();
    secure.stop();
    plainThread.join();
    secureThread.join();
}

} // namespace
