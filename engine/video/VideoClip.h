#pragma once
// Read by: VideoPlayer, the cross-promotion button and the content that makes the clips.
//
// A short video whose frames are drawn by a function rather than decoded from a file: the game's
// promotional clips are animations it generates itself. A frame is drawn when it is first asked
// for and kept, so a looping clip is drawn once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace deepcast {

// One picture: RGBA, 8 bits a channel, rows from the top.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBBAA

  void Set(int x, int y, const Color& color);
  Color At(int x, int y) const;
};

class VideoClip {
 public:
  // Fills `frame` (already sized) with the picture at `index`.
  using FrameGenerator = std::function<void(int index, VideoFrame& frame)>;

  // Sizes, frame count and rate are clamped to at least 1; a missing generator draws black.
  VideoClip(std::string name, int width, int height, int frameCount, float frameRate, FrameGenerator generator);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int frameCount() const { return frameCount_; }
  float frameRate() const { return frameRate_; }
  double length() const { return frameCount_ / static_cast<double>(frameRate_); }

  // The frame at `index`, wrapped into the clip.
  const VideoFrame& Frame(int index) const;

 private:
  std::string name_;
  int width_, height_, frameCount_;
  float frameRate_;
  FrameGenerator generator_;
  mutable std::vector<std::unique_ptr<VideoFrame>> frames_;
};

}  // namespace deepcast
