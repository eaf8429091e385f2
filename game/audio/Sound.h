#pragma once
// One named clip with the way it is played: a music track or a sound effect.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace deepcast {

struct Sound {
  std::string name;  // looked up by exact, case-sensitive match
  AudioClipPtr clip;
  float volume = 1.0f;  // 0..1; for music, where the fade-in heads
  float pitch = 1.0f;   // 0.1..3
  float time = 0.0f;    // start position in the clip, seconds
  bool loop = false;
  bool bgm = false;                    // marks a music record
  AudioMixerGroupPtr audioMixerGroup;  // the output group the source is routed to
  Ref<AudioSource> source;             // not authored; nothing reads it
};

}  // namespace deepcast
