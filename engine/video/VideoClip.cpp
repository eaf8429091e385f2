/*
 * Packs colours into 32-bit pixels and keeps a clip's frames, each drawn by the generator on its
 * first request and reused afterwards.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cmath>

namespace deepcast {
namespace {

// Rounds to nearest, so 0.5 becomes 127.5 and is stored as 128.
uint32_t Channel(float value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void VideoFrame::Set(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * width + x] =
      Channel(c.r) << 24 | Channel(c.g) << 16 | Channel(c.b) << 8 | Channel(c.a);
}

Color VideoFrame::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color(0, 0, 0, 0);
  const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
  auto f = [](uint32_t v) { return static_cast<float>(v & 0xff) / 255.0f; };
  return Color(f(p >> 24), f(p >> 16), f(p >> 8), f(p));
}

// A positive rate below 1, such as 0.5, is kept. At least one frame keeps the modulo in Frame from
// dividing by zero.
VideoClip::VideoClip(std::string name, int width, int height, int frameCount, float frameRate, FrameGenerator generator)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      frameCount_(std::max(1, frameCount)),
      frameRate_(std::isfinite(frameRate) && frameRate > 0 ? frameRate : 1.0f),
      generator_(std::move(generator)),
      frames_(static_cast<size_t>(frameCount_)) {}

const VideoFrame& VideoClip::Frame(int index) const {
  // C++ remainders can be negative: with 10 frames, index -1 gives -1, then 9, and stays 9.
  const int i = ((index % frameCount_) + frameCount_) % frameCount_;
  auto& slot = frames_[static_cast<size_t>(i)];
  if (!slot) {
    slot = std::make_unique<VideoFrame>();
    slot->width = width_;
    slot->height = height_;
    // Opaque black, so pixels the generator leaves alone still have full alpha.
    slot->pixels.assign(static_cast<size_t>(width_) * height_, 0x000000ffu);
    if (generator_) generator_(i, *slot);
  }
  return *slot;
}

}  // namespace deepcast
