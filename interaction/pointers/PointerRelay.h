#pragma once
// What the lasers share about the platform's submit input and its click relay.
class MultiplatformSetup;

namespace Veyrig {

// True where the platform's submit is the gaze dwell (the phone viewers' latch).
bool submitIsDwell(const MultiplatformSetup& setup);
// Asks the platform set-up for its click at most once per frame, however many lasers saw the press.
void relayPlatformClickOnce(MultiplatformSetup& setup);

} // namespace Veyrig
