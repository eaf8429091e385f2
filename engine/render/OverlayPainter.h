#pragma once
// What is drawn over the world once the world is drawn: the interface canvases. The interface
// system (engine/ui) is the painter; the draw system finds it among the engine's systems and
// hands it the canvas, so drawing needs nothing of the interface's own types.
namespace deepcast {

class DrawBatch;
class SdlCanvas;

class OverlayPainter {
 public:
  // Draws into `canvas`; `batch` is scratch, empty before and after. Returns the graphics drawn.
  virtual int PaintOverlay(SdlCanvas& canvas, DrawBatch& batch) = 0;

 protected:
  ~OverlayPainter() = default;
};

}  // namespace deepcast
