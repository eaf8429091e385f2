#pragma once
// A component that plays clips. Its position (`time`) moves on with game time × pitch each
// frame, through the audio system, whether or not a device is there to hear it, so fades and
// resumes behave the same headless as on a speaker.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace deepcast {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;    // what Play starts; a change takes effect at the next Play
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate, which is also how fast `time` runs; 0 or less holds still
  bool loop = false;
  bool mute = false;              // unheard, but keeps playing and moving on
  bool playOnAwake = true;        // plays `clip` whenever the source is enabled, if it has one
  AudioMixerGroupPtr mixerGroup;  // empty: straight to the listener

  // Seconds into the clip. Set it before Play to start part-way; while playing it seeks.
  // Stop and a clip's end put it back to 0.
  float time() const { return static_cast<float>(state_.position); }
  void SetTime(float seconds);

  // Starts `clip` at time() (from the start when time is past its end), replacing whatever
  // the source was playing. Needs an active, enabled source and a clip (else one log line).
  void Play();
  void Stop();  // the clip and every one-shot
  void Pause();
  void UnPause();
  // Plays `oneShot` over whatever is playing, at volume × volumeScale, without touching
  // clip, time or isPlaying; it ends by itself and Stop cuts it short.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);

  // The clip Play started is playing: not paused, stopped or ended.
  bool isPlaying() const { return state_.playing && !state_.paused; }
  bool isPaused() const { return state_.playing && state_.paused; }
  int oneShotCount() const { return static_cast<int>(state_.oneShots.size()); }
  // The clip that is playing or paused, else none.
  const AudioClipPtr& playingClip() const { return state_.clip; }

  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  friend class AudioSystem;
  struct OneShot {
    uint64_t voiceId;
    AudioClipPtr clip;
    double position;
    float volumeScale;
    long long startFrame;
  };
  // Playback is not copied: a copy of a source starts out quiet.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
    AudioClipPtr clip;
    double position = 0;
    uint64_t voiceId = 0;
    long long startFrame = -1;
    bool playing = false;
    bool paused = false;
    bool registered = false;
    std::vector<OneShot> oneShots;
  };

  bool CanPlay(const char* what) const;
  void Register();
  // The audio system, once a frame: moves the clip and one-shots on by dt × pitch (not in the
  // frame they started) and ends those that ran out.
  void Advance(float dt);
  void CollectVoices(std::vector<AudioVoice>& out) const;

  Playback state_;
};

}  // namespace deepcast
