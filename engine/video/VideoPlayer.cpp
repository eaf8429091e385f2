/*
 * Advances a playback time in seconds by unscaled frame time and derives the frame index from it;
 * lastClip_ marks which clip that time belongs to.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace deepcast {

void VideoPlayer::Awake() {
  if (playOnAwake) Play();
}

void VideoPlayer::Play() {
  if (!clip) return;
  if (clip.get() != lastClip_) {
    lastClip_ = clip.get();
    time_ = 0;
  }
  playing_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  time_ = 0;
}

void VideoPlayer::Update() {
  if (!playing_) return;
  if (!clip) {
    playing_ = false;
    return;
  }
  if (clip.get() != lastClip_) {  // the clip was swapped under a playing player
    lastClip_ = clip.get();
    time_ = 0;
    return;
  }
  time_ += Time::unscaledDeltaTime() * static_cast<double>(std::max(0.0f, playbackSpeed));
  const double length = clip->length();
  if (time_ < length) return;
  if (isLooping) {
    // Keeps the overshoot: 2.3 s in a 2 s clip resumes at 0.3 s.
    time_ = std::fmod(time_, length);
  } else {
    time_ = length;
    playing_ = false;
  }
}

int VideoPlayer::frame() const {
  if (!clip) return -1;
  // The tiny addend stops a product just under a whole number from flooring to the previous frame.
  const int index = static_cast<int>(std::floor(time_ * clip->frameRate() + 1e-9));
  return index >= clip->frameCount() ? clip->frameCount() - 1 : index;
}

const VideoFrame* VideoPlayer::currentFrame() const { return clip ? &clip->Frame(frame()) : nullptr; }

}  // namespace deepcast
