/*
 * Keeps a source's playback state and turns it into voices for the backend. Play and PlayOneShot
 * register the source with AudioSystem, which then calls Advance and CollectVoices on it each
 * frame. The position kept here is the one that counts; a fresh voice id on a start, seek or
 * resume makes the device take it up again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace deepcast {
namespace {

// Ids start at 1, so 0 stays the value of a voice that was never started.
uint64_t NextVoiceId() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

bool AudioSource::CanPlay(const char* what) const {
  if (!isActiveAndEnabled()) {
    Log::Warning("[Audio] The audio source on {} is inactive and cannot {}", sceneObject().name, what);
    return false;
  }
  return true;
}

void AudioSource::Register() {
  // The flag outlives Stop, so a source is added once however often it plays. A copied source
  // starts with it unset and registers itself.
  if (state_.registered) return;
  state_.registered = true;
  sceneObject().scene().engine().System<AudioSystem>().Add(*this);
}

void AudioSource::SetTime(float seconds) {
  if (!std::isfinite(seconds)) return;
  double t = std::max(0.0f, seconds);
  // A seek within the clip that plays stays inside it. With another clip assigned, the time
  // is for that one, and Play is what checks it against its length.
  if (state_.playing && state_.clip && state_.clip == clip) {
    const double length = state_.clip->length();
    // In a 5 second clip, a seek to 7 lands on 2 when looping and on 5, the end, when not.
    t = (loop && length > 0) ? std::fmod(t, length) : std::min(t, length);
  }
  state_.position = t;
  if (isPlaying()) state_.voiceId = NextVoiceId();
}

void AudioSource::Play() {
  if (!clip) {
    Log::Warning("[Audio] The audio source on {} has no clip to play", sceneObject().name);
    return;
  }
  if (!CanPlay("play")) return;
  Register();
  state_.clip = clip;
  // Otherwise the position is kept, so Play during playback goes on from the same place under a
  // new voice id.
  if (state_.position >= clip->length()) state_.position = 0;
  state_.playing = true;
  state_.paused = false;
  state_.voiceId = NextVoiceId();
  // Advance skips the frame a sound started in; without this it would lose its first dt before
  // being heard.
  state_.startFrame = Time::frameCount();
}

void AudioSource::Stop() {
  state_.playing = false;
  state_.paused = false;
  state_.clip.reset();
  state_.position = 0;
  state_.oneShots.clear();
}

void AudioSource::Pause() {
  // Pausing needs a playing clip and then holds the one-shots too; one-shots on their own play on.
  if (state_.playing) state_.paused = true;
}

void AudioSource::UnPause() {
  if (!isPaused()) return;
  state_.paused = false;
  // The device dropped this voice while paused; new ids make it take the positions up again.
  state_.voiceId = NextVoiceId();
  for (OneShot& s : state_.oneShots) s.voiceId = NextVoiceId();
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("[Audio] PlayOneShot on {} was given no clip", sceneObject().name);
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  Register();
  state_.oneShots.push_back({NextVoiceId(), std::move(oneShot), 0.0, volumeScale, Time::frameCount()});
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Advance(float dt) {
  if (state_.paused) return;
  const long long frame = Time::frameCount();
  const double step = static_cast<double>(dt) * std::max(0.0f, pitch);
  if (state_.playing && state_.startFrame != frame) {
    const double length = state_.clip ? state_.clip->length() : 0.0;
    state_.position += step;
    if (state_.position >= length) {
      if (loop && length > 0) {
        // Carries the overshoot into the next round: 2.05 in a 2 second clip becomes 0.05, so
        // looping does not drift.
        state_.position = std::fmod(state_.position, length);
      } else {
        state_.playing = false;
        state_.clip.reset();
        state_.position = 0;
      }
    }
  }
  for (OneShot& s : state_.oneShots) {
    if (s.startFrame != frame) s.position += step;
  }
  std::erase_if(state_.oneShots, [](const OneShot& s) { return s.position >= s.clip->length(); });
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out) const {
  if (state_.paused || !isActiveAndEnabled()) return;
  const float group = mixerGroup ? mixerGroup->EffectiveVolume() : 1.0f;
  // A muted source still hands over its voices at gain 0, so they keep their ids.
  const float base = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * group * AudioListener::volume();
  if (state_.playing && state_.clip) {
    out.push_back({state_.voiceId, state_.clip, state_.position, base, pitch, loop});
  }
  for (const OneShot& s : state_.oneShots) {
    // volumeScale has no limit of its own, hence the second clamp: 0.5 scaled by 3 gives 1.
    out.push_back({s.voiceId, s.clip, s.position, std::clamp(base * s.volumeScale, 0.0f, 1.0f), pitch, false});
  }
}

}  // namespace deepcast
