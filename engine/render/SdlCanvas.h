#pragma once
// The SDL draw backend: what the painters hand their work to. It wraps one SDL_Renderer (a
// window's, or a software renderer on a surface) without owning it, and draws triangle batches,
// cached labels with their outline, and pictures (video frames). Only the backend's own headers
// name SDL types; the rest of the engine sees RenderTarget and DrawSystem. SDL's own types are
// only declared here, so the interface painter (engine/ui) can draw through it without SDL.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/DrawBatch.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace deepcast {

class TextCache;

struct TextDraw {
  std::string_view text;
  float pixelSize = 24;  // drawing pixels, before `scale`
  float scale = 1;       // an element's own scale (a pulse) stretches the label, not the font
  Color color = Color::white();
  bool outline = true;
  Color outlineColor = Color::black();
  float x = 0, y = 0, width = 0, height = 0;  // the box, drawing pixels, y down
  int horizontal = 1;                         // 0 left, 1 centre, 2 right
  int vertical = 1;                           // 0 top, 1 middle, 2 bottom
  bool wrap = true;                           // false: lines break only where the text has line breaks
};

class SdlCanvas {
 public:
  SdlCanvas(SDL_Renderer* renderer, int width, int height);
  ~SdlCanvas();
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // For a software renderer on a 32-bit ARGB surface: triangles and rectangles are then filled
  // straight into the surface (see SoftwareRaster), labels and pictures still go through SDL. A
  // drawing pixel (x, y) lands on the surface at (x × scale + offsetX, y × scale + offsetY), as
  // SDL itself maps a window's drawing onto a bigger window.
  void DrawDirectlyInto(SDL_Surface* surface, float scale = 1, float offsetX = 0, float offsetY = 0);
  // The drawing size: what Screen reports and what cameras project to.
  int width() const { return width_; }
  int height() const { return height_; }
  void SetSize(int width, int height);
  // Device pixels per drawing pixel (a window stretched bigger than its drawing size), so text
  // is rendered sharp at the size it really shows.
  float outputScale() const;

  void Clear(const Color& color);
  void Draw(const DrawBatch& batch);
  void Text(const TextDraw& text);
  // An RGBA picture (one 0xRRGGBBAA word a pixel, rows from the top) stretched over a box; `key`
  // names the source so its texture is reused and refreshed only when `version` changes.
  void Picture(const void* key, long long version, const uint32_t* pixels, int width, int height, float x, float y,
               float boxWidth, float boxHeight, const Color& tint);
  // Carries out everything SDL still has queued.
  void Flush();
  void EndFrame();

  int drawCalls() const { return drawCalls_; }
  int textDraws() const { return textDraws_; }
  void ResetCounters() { drawCalls_ = textDraws_ = 0; }
  TextCache& texts() { return *texts_; }

 private:
  struct PictureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long long version = -1;
    long long lastUsed = 0;
  };

  void FindRunEnds(const DrawBatch& batch);
  void DrawDirect(const DrawBatch& batch);

  SDL_Renderer* renderer_;
  SDL_Surface* direct_ = nullptr;
  float directScale_ = 1, directX_ = 0, directY_ = 0;
  DrawBatch placed_;  // a batch moved onto the surface's pixels, when they are not the drawing's
  int width_, height_;
  std::unique_ptr<TextCache> texts_;
  std::unordered_map<const void*, PictureEntry> pictures_;
  std::vector<int> runEnds_;
  long long frame_ = 0;
  int drawCalls_ = 0, textDraws_ = 0;
};

}  // namespace deepcast
