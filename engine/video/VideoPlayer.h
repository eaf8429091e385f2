#pragma once
// Read by: the cross-promotion button, the drawing that shows the picture, and tests.
//
// Plays a VideoClip on the real clock (the game's time scale does not slow a video). The
// picture now showing is currentFrame(); whoever draws the player reads it each frame.
#include <memory>

#include "engine/core/Component.h"
#include "engine/video/VideoClip.h"

namespace deepcast {

class VideoPlayer : public Component {
 public:
  std::shared_ptr<VideoClip> clip;
  bool isLooping = true;
  bool playOnAwake = false;
  float playbackSpeed = 1.0f;

  // Plays from where the clip stands; a clip other than the last one played starts at its
  // first frame. Nothing happens without a clip.
  void Play();
  // Stops and goes back to the first frame.
  void Stop();
  bool isPlaying() const { return playing_; }
  // Index of the frame showing, or -1 without a clip.
  int frame() const;
  double time() const { return time_; }
  // The picture showing, or null without a clip.
  const VideoFrame* currentFrame() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  const VideoClip* lastClip_ = nullptr;
  double time_ = 0;
  bool playing_ = false;
};

}  // namespace deepcast
