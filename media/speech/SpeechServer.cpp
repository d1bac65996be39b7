/*
 * Turns a text into an audio clip with one HTTP request. Fetch builds the address from the
 * settings, waits for the answer without blocking, and leaves either a clip or an error text in
 * the shared Result, which the caller reads after awaiting it.
 */
#include "media/speech/SpeechServer.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/net/NetService.h"
#include "platform/content_store/ContentStore.h"

namespace speechserver {

std::string RequestUrl(const std::string& host, const std::string& text) {
    if (host.empty()) return {};
    // A bracketed IPv6 address carries its port after the bracket.
    const std::size_t bracket = host.rfind(']');
    // The last colon marks a port only when it follows the bracket. In "[::1]" the colon is at 2
    // and the bracket at 4, so the default port is added; in "[::1]:8080" the colon at 5 counts as
    // a port.
    const std::size_t colon = host.rfind(':');
    const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    return "http://" + host + (hasPort ? "" : ":" + std::to_string(kDefaultPort)) +
           "/process?INPUT_TYPE=TEXT&OUTPUT_TYPE=AUDIO&INPUT_TEXT=" + engine::percentEncode(text) +
           "&AUDIO=WAVE&LOCALE=en_US&VOICE=cmu-bdl";
}

namespace {

// Aborts the request when the routine holding it ends before the answer came.
struct Release {
    engine::HttpClient& client;
    std::shared_ptr<engine::PendingRequest> request;
    // Also runs on the normal way out, where the finished request is left alone.
    ~Release() {
        if (request && !request->done()) client.abort(request->id());
    }
};

} // namespace

engine::Routine Fetch(engine::World& world, std::string text, std::string clipName,
                      std::shared_ptr<Result> out) {
    const std::string url = RequestUrl(engine::Settings::of(world).getString("speechServerHost"), text);
    if (url.empty()) {
        out->error = "no speech server is set (speechServerHost)";
        co_return;
    }
    engine::HttpRequest request;
    request.url = url;
    request.headers.emplace_back("Accept", "audio/wav");
    request.timeoutMs = static_cast<long>(ContentStore::requestTimeout(world).count());
    engine::HttpClient& client = engine::http(world);
    // Held before the first wait, so stopping the routine while it waits destroys this object and
    // aborts the transfer.
    Release release{client, client.start(std::move(request))};
    co_await engine::finished(release.request);
    const engine::HttpResponse& response = release.request->response();
    if (!transferSucceeded(response)) {
        out->error = transferFailure(response);
        co_return;
    }
    std::string error;
    out->clip = engine::AudioClip::loadFromMemory(response.body, clipName, &error);
    if (!out->clip) out->error = "the answer is not a WAV file: " + error;
}

} // namespace speechserver
