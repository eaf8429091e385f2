#pragma once
// Draws the interface over the world: every root canvas, camera canvases first and overlays over
// them, lower sortingOrder first; inside a canvas, parents before children and siblings in order
// (the same stacking the pointer routing uses, so what is seen on top is what gets the tap).
// Images and panels are tinted boxes or built-in pictures, texts are cached labels with an
// outline, sliders without pictures of their own get a track, a fill and a handle, buttons show
// pressed and switched-off states on their image, and a video player shows its current picture.
#include "engine/render/DrawBatch.h"
#include "engine/render/Icons.h"

namespace deepcast {

class Canvas;
class Image;
class SceneObject;
class SdlCanvas;
class Slider;
class Text;
class VideoPlayer;

class InterfacePainter {
 public:
  // `batch` is scratch: it is drawn and emptied whenever a label has to go on top.
  void Paint(SdlCanvas& canvas, DrawBatch& batch);
  int graphicsDrawn() const { return drawn_; }

 private:
  void PaintTree(const SceneObject& object);
  bool Box(const SceneObject& object, BoxMap& box) const;
  void PaintImage(const Image& image, const BoxMap& box);
  void PaintText(const Text& text, const BoxMap& box);
  void PaintSlider(const Slider& slider, const BoxMap& box);
  void PaintVideo(const VideoPlayer& player, const BoxMap& box);
  void Flush();

  SdlCanvas* canvas_ = nullptr;
  DrawBatch* batch_ = nullptr;
  const Canvas* root_ = nullptr;
  int drawn_ = 0;
};

}  // namespace deepcast
