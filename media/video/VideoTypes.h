#pragma once
// Registers the video-phase control bar, its timeline and the video clip asset loader (idempotent).
void registerVideoTypes();
