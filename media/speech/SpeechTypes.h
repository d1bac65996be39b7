#pragma once
// Registers the text-to-speech components and the voice providers (idempotent).
void registerTextToSpeechTypes();
