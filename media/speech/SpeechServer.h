#pragma once
// The HTTP speech server: a GET of "/process" with the text as a query value, answered with a WAV
// file. Both providers reach it through here.
#include "engine/core/Routine.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class World;
} // namespace engine

namespace speechserver {

inline constexpr int kDefaultPort = 59125;

// "http://" + host (":59125" unless the host names a port) + "/process?INPUT_TYPE=TEXT&OUTPUT_TYPE=AUDIO"
// + "&INPUT_TEXT=" + the encoded text + "&AUDIO=WAVE&LOCALE=en_US&VOICE=cmu-bdl"; empty without a host.
std::string RequestUrl(const std::string& host, const std::string& text);

struct Result {
    std::shared_ptr<engine::AudioClip> clip;
    std::string error; // set when there is no clip
};

// The request to the host of the setting "speechServerHost", with the request time-out; the answer
// must be a success carrying WAV bytes. A routine stopped early aborts its request.
engine::Routine Fetch(engine::World& world, std::string text, std::string clipName,
                      std::shared_ptr<Result> out);

} // namespace speechserver
