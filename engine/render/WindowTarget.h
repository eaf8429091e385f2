#pragma once
// The desktop window: 540 × 960 by default, resizable, drawn by the hardware renderer with vsync
// (SDL's software renderer when no accelerated one exists, as under a virtual X server).
//
// The drawing keeps its height and takes the window's shape: a wider window shows more of the
// world and canvas at the sides, and SDL scales the picture up to the window, so pointer
// positions arrive in drawing pixels already, as the interface expects.
//
// PumpEvents(), once a frame before the engine ticks, turns the window's events into the
// engine's: the left mouse button and touches become pointers (touches get ids from 1, the
// mouse is 0), key presses go to Input, and closing the window or Escape asks the program to
// quit (Application::RequestQuit) after the key itself has been queued.
//
// Without a screen it opens under a virtual X server (SDL_VIDEODRIVER=x11 xvfb-run -a ...), where
// SDL finds Mesa's OpenGL renderer, or with SDL's dummy driver, drawn in software and never shown.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/RenderTarget.h"

namespace deepcast {

class WindowTarget : public RenderTarget {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  explicit WindowTarget(int width = kDefaultWidth, int height = kDefaultHeight, const std::string& title = "Deepcast");
  ~WindowTarget() override;

  bool valid() const override;
  int width() const override;
  int height() const override;
  SdlCanvas* canvas() override;
  // Captures the frame if asked, then shows it (waiting for the display's refresh with vsync).
  void FinishFrame() override;

  void PumpEvents();
  // Called with false when the window loses the keyboard focus and true when it gets it back.
  std::function<void(bool focused)> onFocusChanged;

  // Saves the next finished frame, as shown, to a PNG file.
  void CaptureNextFrame(const std::string& path);
  // Whether the last capture was written.
  bool lastCaptureSaved() const;
  // The renderer in use, as SDL names it ("opengl", "software", ...).
  std::string rendererName() const;
  // The window's own size in screen coordinates.
  int windowWidth() const;
  int windowHeight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace deepcast
