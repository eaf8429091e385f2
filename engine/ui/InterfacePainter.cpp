/*
 * Walks the objects of each root canvas and turns images, bare sliders, labels and video into draw
 * calls. Paint sets canvas_, batch_ and root_, and the other painting methods rely on them, so
 * they can run only inside it. Boxes and icons collect in the batch, while labels and video go
 * straight to the canvas; the batch must be flushed before each of those to keep the stacking. The
 * static queries share the box and label code with the painting, so both work from the same
 * geometry.
 */
#include "engine/ui/InterfacePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/SdlCanvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/video/VideoPlayer.h"

namespace deepcast {
namespace {

// How a button or slider looks when pressed or switched off: a touch darker, and half faded.
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledAlpha = 0.5f;

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct PixelBox {
  float x, y, width, height;
};

// The smallest upright box around the four corners, since labels and video are placed by x, y,
// width and height alone. A 10 × 10 square turned by 45° gives about 14.1 × 14.1.
PixelBox Bounds(const BoxMap& box) {
  const Vector2 lo =
      Vector2::Min(Vector2::Min(box.bottomLeft, box.bottomRight), Vector2::Min(box.topRight, box.topLeft));
  const Vector2 hi =
      Vector2::Max(Vector2::Max(box.bottomLeft, box.bottomRight), Vector2::Max(box.topRight, box.topLeft));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Fill(const BoxMap& box, const Color& color, DrawBatch& batch) {
  batch.Quad(box.bottomLeft, box.bottomRight, box.topRight, box.topLeft, Rgba8::From(color));
}

}  // namespace

void InterfacePainter::Paint(Engine& engine, SdlCanvas& canvas, DrawBatch& batch) {
  canvas_ = &canvas;
  batch_ = &batch;
  drawn_ = 0;
  const UISystem* ui = engine.FindSystem<UISystem>();
  if (!ui) return;  // every canvas starts the interface system, so there is no canvas either
  // The screen may have changed size since the late update laid things out.
  ui->RefreshLayout();
  const std::vector<Canvas*> canvases = ui->RootCanvases();
  // The list is in hit order, topmost first; drawing goes the other way.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    root_ = *it;
    PaintTree(root_->sceneObject());
  }
  // Whatever was laid down after the last label or video is still waiting in the batch.
  Flush();
  root_ = nullptr;
}

void InterfacePainter::Flush() {
  if (batch_->empty()) return;
  canvas_->Draw(*batch_);
  batch_->Clear();
}

// Reads the transforms as they stand, so the layout must be up to date: Paint refreshes it for all
// canvases, ScreenBox for one element.
bool InterfacePainter::Box(const Canvas& rootCanvas, const SceneObject& object, BoxMap& box) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return false;
  const Transform& t = object.transform();
  const Transform& root = rootCanvas.transform();
  const Vector2 half = rootCanvas.size() * 0.5f;
  // Through the canvas's own space, so camera canvases land exactly where the pointer finds them.
  auto screen = [&](float x, float y) {
    const Vector3 inCanvas = root.InverseTransformPoint(t.TransformPoint(Vector3(x, y, 0)));
    // Points in the canvas's space count from its centre, but CanvasToScreen counts from the
    // bottom-left corner, hence the added half size.
    return rootCanvas.CanvasToScreen(Vector2(inCanvas.x, inCanvas.y) + half);
  };
  box.bottomLeft = screen(r.xMin(), r.yMin());
  box.bottomRight = screen(r.xMax(), r.yMin());
  box.topRight = screen(r.xMax(), r.yMax());
  box.topLeft = screen(r.xMin(), r.yMax());
  box.width = r.width;
  box.height = r.height;
  return true;
}

void InterfacePainter::PaintTree(const SceneObject& object) {
  // The walk never goes below an inactive object, so an object reached through its parent needs
  // only its own flag checked.
  if (!object.activeSelf()) return;
  BoxMap box;
  bool hasBox = false, boxTried = false;
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->isActiveAndEnabled()) continue;
    auto* text = dynamic_cast<const Text*>(c);
    auto* image = text ? nullptr : dynamic_cast<const Image*>(c);
    auto* slider = text || image ? nullptr : dynamic_cast<const Slider*>(c);
    auto* video = text || image || slider ? nullptr : dynamic_cast<const VideoPlayer*>(c);
    if (!text && !image && !slider && !video) continue;
    // The box is worked out at most once per object, and only when a component needs it.
    if (!boxTried) {
      hasBox = Box(*root_, object, box);
      boxTried = true;
    }
    // An element without an area skips its own drawing only; its children are still painted, as
    // they may have areas of their own.
    if (!hasBox) break;
    if (text) PaintText(*text, box);
    if (image) PaintImage(*image, box);
    if (slider) PaintSlider(*slider, box);
    if (video) PaintVideo(*video, box);
  }
  for (const Transform* child : object.transform().children()) PaintTree(child->sceneObject());
}

void InterfacePainter::PaintImage(const Image& image, const BoxMap& whole) {
  Color color = image.EffectiveColor();
  // Only a selectable on the image's own object tints it, and a disabled one leaves the colour
  // alone. Switched off, opaque white becomes 0.78 grey at alpha 0.5; a pressed button gets the
  // shade but keeps its alpha.
  if (const auto* selectable = image.GetComponent<Selectable>(); selectable && selectable->enabled()) {
    if (!selectable->IsInteractable()) {
      color = Shade(color, kPressedShade);
      color.a *= kDisabledAlpha;
    } else if (const auto* button = dynamic_cast<const Button*>(selectable); button && button->pressed()) {
      color = Shade(color, kPressedShade);
    }
  }
  // A clear image is a touch area: it takes taps but shows nothing.
  if (color.a <= 0 || image.fillAmount <= 0) return;
  BoxMap box = whole.Sub(0, 0, Mathf::Clamp01(image.fillAmount), 1);
  ++drawn_;
  if (image.sprite.empty()) {
    Fill(box, color, *batch_);
    return;
  }
  if (image.preserveAspect && box.width > 0 && box.height > 0) {
    // The built-in pictures are square: fit one in the middle of the box.
    const float side = Mathf::Min(box.width, box.height);
    // A 200 × 100 box has side 100, so du is 0.25 and dv is 0: the middle half of the width is
    // kept.
    const float du = 0.5f * (1 - side / box.width), dv = 0.5f * (1 - side / box.height);
    box = box.Sub(du, dv, 1 - du, 1 - dv);
  }
  DrawIcon(image.sprite, box, color, *batch_);
}

void InterfacePainter::PaintText(const Text& text, const BoxMap& box) {
  const Color color = text.EffectiveColor();
  if (text.text.empty() || color.a <= 0 || text.fontSize <= 0) return;
  LabelLayout laid;
  // Laid out before flushing, so a label that cannot be drawn does not break up the batch.
  if (!LayOutLabel(text, box, root_->scaleFactor(), laid)) return;
  Flush();  // a label goes over whatever was laid down before it
  const int anchor = static_cast<int>(text.alignment);
  TextDraw draw;
  draw.text = laid.fit.text;
  draw.pixelSize = static_cast<float>(laid.fit.pixelSize);
  draw.scale = laid.scale;
  draw.color = color;
  draw.outline = text.outline;
  draw.outlineColor = text.outlineColor;
  draw.x = laid.box.x;
  draw.y = laid.box.y;
  draw.width = laid.box.width;
  draw.height = laid.box.height;
  // Alignments are numbered row by row from the top-left: 5 gives column 2 (right) and row 1
  // (middle).
  draw.horizontal = anchor % 3;
  draw.vertical = anchor / 3;
  draw.wrap = false;  // the layout has put every line break in
  canvas_->Text(draw);
  ++drawn_;
}

bool InterfacePainter::LayOutLabel(const Text& text, const BoxMap& box, float canvasScale, LabelLayout& out) {
  if (text.text.empty() || text.fontSize <= 0 || canvasScale <= 0) return false;
  // Pixels per unit along the element's width, with the canvas's share divided out below, leave
  // the element's own scale. A box 100 units wide drawn 240 pixels wide on a canvas of scale 2
  // gives 2.4 / 2 = 1.2.
  const float pixelsPerUnit = box.width > 0 ? box.pixelWidth() / box.width : canvasScale;
  const PixelBox at = Bounds(box);
  out.scale = pixelsPerUnit / canvasScale;
  // The box is divided by this scale further down, so an element shrunk to nothing has to stop
  // here.
  if (out.scale <= 0) return false;
  out.box = Rect(at.x, at.y, at.width, at.height);
  TextFitRequest request;
  request.text = text.text;
  request.pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * canvasScale));
  // A minimum that is set never rounds down to 0, because 0 is what is passed when there is none.
  request.minPixelSize =
      text.minFontSize > 0
          ? std::max(1, static_cast<int>(std::lround(static_cast<float>(text.minFontSize) * canvasScale)))
          : 0;
  // Fitted in the element's unscaled box: a pulse stretches the drawn label, it does not re-wrap it.
  request.boxWidth = at.width / out.scale;
  request.boxHeight = at.height / out.scale;
  request.wrap = text.wrap;
  out.fit = TextLayout::Fit(request);
  if (out.fit.pixelSize <= 0) return false;
  // The fit was measured at scale 1, so a text 150 pixels wide at scale 1.2 covers 180.
  const float w = out.fit.width * out.scale, h = out.fit.height * out.scale;
  const int anchor = static_cast<int>(text.alignment);
  const int horizontal = anchor % 3, vertical = anchor / 3;
  // In a box 240 pixels wide, that text starts 0 pixels in when aligned left, 30 when centred and
  // 60 when aligned right.
  const float x = horizontal == 0 ? at.x : horizontal == 2 ? at.x + at.width - w : at.x + 0.5f * (at.width - w);
  const float y = vertical == 0 ? at.y : vertical == 2 ? at.y + at.height - h : at.y + 0.5f * (at.height - h);
  out.drawn = Rect(x, y, w, h);
  return true;
}

bool InterfacePainter::ScreenBox(const SceneObject& object, BoxMap& box) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const Canvas* root = rt ? rt->RootCanvas() : nullptr;
  if (!root) return false;
  rt->SyncChain();
  return Box(*root, object, box);
}

std::optional<LabelLayout> InterfacePainter::LayOutLabel(const Text& text) {
  BoxMap box;
  const RectTransform* rt = text.GetComponent<RectTransform>();
  const Canvas* root = rt ? rt->RootCanvas() : nullptr;
  LabelLayout out;
  // The order matters: the root is tested before its scaleFactor is read, and the box is filled
  // before the label is laid out in it.
  if (!root || !ScreenBox(text.sceneObject(), box) || !LayOutLabel(text, box, root->scaleFactor(), out)) {
    return std::nullopt;
  }
  return out;
}

std::optional<Rect> InterfacePainter::DrawnRect(const SceneObject& object) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt || !rt->RootCanvas()) return std::nullopt;
  // Text takes precedence over an image, and a label that cannot be laid out, such as an empty
  // one, gives no rect instead of falling back to its box.
  if (const Text* text = object.GetComponent<Text>()) {
    if (std::optional<LabelLayout> laid = LayOutLabel(*text)) return laid->drawn;
    return std::nullopt;
  }
  BoxMap box;
  if (!ScreenBox(object, box)) return std::nullopt;
  const PixelBox at = Bounds(box);
  Rect r(at.x, at.y, at.width, at.height);
  if (const Image* image = object.GetComponent<Image>(); image && image->preserveAspect && !image->sprite.empty()) {
    // The same centred square that PaintImage draws at full fill: a 200 × 100 box at x = 0 gives a
    // square of side 100 at x = 50.
    const float side = Mathf::Min(r.width, r.height);
    r = Rect(r.x + 0.5f * (r.width - side), r.y + 0.5f * (r.height - side), side, side);
  }
  return r;
}

void InterfacePainter::PaintSlider(const Slider& slider, const BoxMap& box) {
  // A slider built with its own pictures draws through them; a bare one still shows its value.
  if (slider.GetComponent<Graphic>() || slider.sceneObject().GetComponentInChildren<Graphic>()) return;
  const float alpha = CanvasGroup::GroupAlpha(slider.sceneObject()) * (slider.IsInteractable() ? 1.0f : kDisabledAlpha);
  const float t = slider.normalizedValue();
  DrawRoundedBox(box.Sub(0, 0.3f, 1, 0.7f), 0.5f, Color(0.05f, 0.08f, 0.12f, 0.55f * alpha), *batch_);
  if (t > 0) DrawRoundedBox(box.Sub(0, 0.3f, t, 0.7f), 0.5f, Color(0.3f, 0.8f, 1.0f, alpha), *batch_);
  // The handle's width as a share of the track, chosen to make it as wide as it is high: 0.1 for a
  // 200 × 20 box. The cap of 1 keeps it inside a box taller than wide.
  const float knob = box.height > 0 ? Mathf::Min(1.0f, box.height / Mathf::Max(box.width, 1e-4f)) : 0.1f;
  // Keeps the whole handle on the track: with a knob of 0.1 the centre stays within 0.05 to 0.95,
  // even at values 0 and 1.
  const float u = Mathf::Clamp(t, knob * 0.5f, 1 - knob * 0.5f);
  DrawIcon("circle", box.Sub(u - knob * 0.5f, 0, u + knob * 0.5f, 1), Color(1, 1, 1, alpha), *batch_);
  ++drawn_;
}

void InterfacePainter::PaintVideo(const VideoPlayer& player, const BoxMap& box) {
  const VideoFrame* frame = player.currentFrame();
  // The buffer must hold width × height pixels before its pointer is passed on; widening each side
  // to size_t first keeps the product from overflowing an int.
  if (!frame || frame->width <= 0 || frame->height <= 0 ||
      frame->pixels.size() < static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height)) {
    return;
  }
  const float alpha = CanvasGroup::GroupAlpha(player.sceneObject());
  if (alpha <= 0) return;
  Flush();
  const PixelBox at = Bounds(box);
  // The picture changes when the player moves to another frame (or another clip's frame).
  const long long version =
      static_cast<long long>(reinterpret_cast<uintptr_t>(frame) % 1000003u) * 100000 + player.frame();
  canvas_->Picture(&player, version, frame->pixels.data(), frame->width, frame->height, at.x, at.y, at.width, at.height,
                   Color(1, 1, 1, alpha));
  ++drawn_;
}

}  // namespace deepcast
