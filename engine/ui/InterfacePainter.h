#pragma once
// Draws the interface over the world: every root canvas, camera canvases first and overlays over
// them, lower sortingOrder first; inside a canvas, parents before children and siblings in order
// (the same stacking the pointer routing uses, so what is seen on top is what gets the tap).
// Images and panels are tinted boxes or built-in pictures, texts are cached labels with an
// outline, sliders without pictures of their own get a track, a fill and a handle, buttons show
// pressed and switched-off states on their image, and a video player shows its current picture.
// The interface system owns one and paints with it when the draw system asks (OverlayPainter).
#include <optional>

#include "engine/render/DrawBatch.h"
#include "engine/render/Icons.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Rect.h"

namespace deepcast {

class Canvas;
class Engine;
class Image;
class SceneObject;
class SdlCanvas;
class Slider;
class Text;
class VideoPlayer;

// A label as it is drawn: its text fitted to its box, and where that text lands on screen.
struct LabelLayout {
  TextFit fit;
  float scale = 1;  // the element's own scale (a pulse): it stretches the drawn text
  Rect box;         // the label's box on screen, pixels, y down
  Rect drawn;       // the text itself inside it, pixels, y down
};

class InterfacePainter {
 public:
  // `batch` is scratch: it is drawn and emptied whenever a label has to go on top.
  void Paint(Engine& engine, SdlCanvas& canvas, DrawBatch& batch);
  int graphicsDrawn() const { return drawn_; }

  // The four screen corners of an element's rect through its root canvas; false for an element
  // that is not on a canvas or has no area.
  static bool ScreenBox(const SceneObject& object, BoxMap& box);
  // A label's fitted text and where it is drawn, given its element's screen box.
  static bool LayOutLabel(const Text& text, const BoxMap& box, float canvasScale, LabelLayout& out);
  static std::optional<LabelLayout> LayOutLabel(const Text& text);
  // What a player sees of an interface object, in screen pixels (y down): for a label the box of
  // its text, for a picture kept square the square drawn, otherwise the element's rect.
  static std::optional<Rect> DrawnRect(const SceneObject& object);

 private:
  void PaintTree(const SceneObject& object);
  static bool Box(const Canvas& root, const SceneObject& object, BoxMap& box);
  void PaintImage(const Image& image, const BoxMap& whole);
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
