#pragma once
// Where a frame is drawn: a window on the desktop or an offscreen picture. The same drawing code
// serves both; the target decides only where the pixels go and what happens once a frame is done.
namespace deepcast {

class SdlCanvas;

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;

  // False when the target could not be made (no display, no memory); drawing to it does nothing.
  virtual bool valid() const = 0;
  // The drawing size in pixels, which is also what Screen reports while this target is drawn.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Backend side: the canvas the painters draw through (null when not valid), and the end of a
  // frame (the offscreen picture is finished, the window is shown).
  virtual SdlCanvas* canvas() = 0;
  virtual void FinishFrame() = 0;
};

}  // namespace deepcast
