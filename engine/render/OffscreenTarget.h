#pragma once
// A picture in memory drawn by SDL's software renderer: screenshots, tests, machines without a
// screen. Nothing here needs a display or a video driver.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/RenderTarget.h"

namespace deepcast {

class OffscreenTarget : public RenderTarget {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  // Sizes below one pixel are refused (the target is then not valid, with one log line).
  explicit OffscreenTarget(int width = kDefaultWidth, int height = kDefaultHeight);
  ~OffscreenTarget() override;

  bool valid() const override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  SdlCanvas* canvas() override;
  void FinishFrame() override;

  // Writes the picture as drawn so far; false, with one log line, when it cannot.
  bool SavePng(const std::string& path);
  // One pixel as red, green, blue, alpha bytes; black and clear outside the picture.
  std::array<uint8_t, 4> ReadPixel(int x, int y);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_, height_;
};

}  // namespace deepcast
