/*
 * Keeps the listener volume in one process-wide value; a NaN or infinite volume becomes 0.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace deepcast {
namespace {
float gVolume = 1.0f;
}

void AudioListener::SetVolume(float volume) { gVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }
float AudioListener::volume() { return gVolume; }

}  // namespace deepcast
