#pragma once
// The audio output: SDL's audio device, filled by our own mixer.
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace deepcast {

// The device output when an audio device opens, else the silent backend (with one log line).
// Only one device output exists at a time; asking for a second gives the silent backend.
std::unique_ptr<AudioBackend> OpenMixerBackend();

}  // namespace deepcast
