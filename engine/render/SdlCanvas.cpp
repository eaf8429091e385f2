/*
 * Draws batches of shapes, text and pictures through an SDL renderer. Batches take one of two
 * paths: SDL's own calls, or a software raster that writes straight into a surface once
 * DrawDirectlyInto has accepted one. Text and pictures go through SDL on either path, so the
 * direct path flushes SDL's queue first to keep the painting order. Textures for pictures are kept
 * between frames by key, and EndFrame has to be called once a frame for their ageing to work.
 */
#include "engine/render/SdlCanvas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/TextCache.h"

namespace deepcast {
namespace {

// Draw passes the colours by a pointer cast, so a different size would make SDL read the wrong
// bytes.
static_assert(sizeof(Rgba8) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
static_assert(offsetof(DrawVertex, color) == 2 * sizeof(float), "position first, then the colour");

constexpr int kStalePictureFrames = 60;

// Values outside 0..1 are clamped before rounding; 0.5 becomes 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height), texts_(std::make_unique<TextCache>(renderer)) {
  // Without blending, translucent panels, the surface band and fading particles would be opaque.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The renderer is borrowed and must outlive the canvas, because these textures were made from it.
SdlCanvas::~SdlCanvas() {
  for (auto& [key, p] : pictures_) {
    if (p.texture) SDL_DestroyTexture(p.texture);
  }
}

void SdlCanvas::SetSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

float SdlCanvas::outputScale() const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  // The horizontal scale stands for both directions.
  return sx > 0 ? sx : 1.0f;
}

void SdlCanvas::Clear(const Color& color) {
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ++drawCalls_;
}

void SdlCanvas::DrawDirectlyInto(SDL_Surface* surface, float scale, float offsetX, float offsetY) {
  directScale_ = scale;
  directX_ = offsetX;
  directY_ = offsetY;
  // A window's surface is often the same words with the top byte unused (RGB888); the fill's
  // opaque alpha there is simply ignored.
  const bool words = surface && (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                 surface->format->format == SDL_PIXELFORMAT_RGB888);
  // A null surface or one of another format turns the direct path off, and Draw goes back to SDL's
  // calls.
  direct_ = words ? surface : nullptr;
}

void SdlCanvas::FindRunEnds(const DrawBatch& batch) {
  // A run ends where the next run of its kind begins.
  runEnds_.resize(batch.runs.size());
  int nextTriangles = static_cast<int>(batch.indices.size()), nextRects = static_cast<int>(batch.rects.size());
  // Walking backwards means the next run's start is already known. With 12 indices and 2
  // rectangles, runs of triangles from 0, rectangles from 0 and triangles from 6 get the ends 6, 2
  // and 12.
  for (size_t i = batch.runs.size(); i-- > 0;) {
    const DrawBatch::Run& run = batch.runs[i];
    runEnds_[i] = run.rects ? nextRects : nextTriangles;
    (run.rects ? nextRects : nextTriangles) = run.first;
  }
}

void SdlCanvas::Draw(const DrawBatch& batch) {
  if (batch.empty()) return;
  FindRunEnds(batch);
  if (direct_) {
    DrawDirect(batch);
    return;
  }
  const DrawVertex* v = batch.vertices.data();
  for (size_t i = 0; i < batch.runs.size(); ++i) {
    const DrawBatch::Run& run = batch.runs[i];
    const int first = run.first, end = runEnds_[i];
    if (end <= first) continue;
    SDL_SetRenderDrawBlendMode(renderer_, run.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (run.rects) {
      for (int k = first; k < end; ++k) {
        const DrawBatch::FilledRect& r = batch.rects[static_cast<size_t>(k)];
        SDL_SetRenderDrawColor(renderer_, r.color.r, r.color.g, r.color.b, r.color.a);
        const SDL_FRect box{r.x, r.y, r.width, r.height};
        SDL_RenderFillRectF(renderer_, &box);
      }
      // Each rectangle counts as a draw call here, while a run of triangles counts as one.
      drawCalls_ += end - first;
    } else {
      // Every run hands over the whole vertex array, because indices count from its start; only
      // the range of indices changes. There is no texture, hence no texture coordinates.
      if (SDL_RenderGeometryRaw(renderer_, nullptr, &v->x, sizeof(DrawVertex),
                                reinterpret_cast<const SDL_Color*>(&v->color), sizeof(DrawVertex), nullptr, 0,
                                batch.vertexCount(), batch.indices.data() + first, end - first, sizeof(int)) != 0) {
        Log::Warning("[Draw] Drawing {} triangles failed: {}", (end - first) / 3, SDL_GetError());
      }
      ++drawCalls_;
    }
  }
  // The last run may have switched blending off, so the state set up by the constructor is put
  // back.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::Flush() { SDL_RenderFlush(renderer_); }

void SdlCanvas::DrawDirect(const DrawBatch& batch) {
  // Whatever SDL still has queued (the clear, labels) lies under this batch.
  SDL_RenderFlush(renderer_);
  if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) return;
  SoftwareRaster raster(static_cast<uint32_t*>(direct_->pixels), direct_->w, direct_->h, direct_->pitch);
  const DrawBatch* drawn = &batch;
  if (directScale_ != 1 || directX_ != 0 || directY_ != 0) {
    // Stretched: every point moves onto the surface's pixels; rectangles snap to whole pixels
    // there, as SDL's own fill of a scaled rectangle does.
    placed_.vertices.resize(batch.vertices.size());
    for (size_t k = 0; k < batch.vertices.size(); ++k) {
      const DrawVertex& v = batch.vertices[k];
      placed_.vertices[k] = {v.x * directScale_ + directX_, v.y * directScale_ + directY_, v.color};
    }
    placed_.rects.resize(batch.rects.size());
    for (size_t k = 0; k < batch.rects.size(); ++k) {
      const DrawBatch::FilledRect& r = batch.rects[k];
      // Both edges are rounded, not the width, so that neighbours still meet. At scale 1.5, a box
      // from 1 to 2 covers 2 to 3 and the next, from 2 to 3, covers 3 to 5.
      const float x0 = std::round(r.x * directScale_ + directX_), y0 = std::round(r.y * directScale_ + directY_);
      const float x1 = std::round((r.x + r.width) * directScale_ + directX_);
      const float y1 = std::round((r.y + r.height) * directScale_ + directY_);
      placed_.rects[k] = {x0, y0, x1 - x0, y1 - y0, r.color};
    }
    // Only positions were replaced; order and number are unchanged, so the batch's own indices,
    // runs and run ends still fit.
    drawn = &placed_;
  }
  for (size_t i = 0; i < batch.runs.size(); ++i) {
    const DrawBatch::Run& run = batch.runs[i];
    if (run.rects) {
      for (int k = run.first; k < runEnds_[i]; ++k) raster.Rect(drawn->rects[static_cast<size_t>(k)], run.blended);
    } else {
      raster.Triangles(drawn->vertices.data(), drawn->vertexCount(), batch.indices.data() + run.first,
                       runEnds_[i] - run.first, run.blended);
    }
  }
  if (SDL_MUSTLOCK(direct_)) SDL_UnlockSurface(direct_);
  drawCalls_ += static_cast<int>(batch.runs.size());
}

void SdlCanvas::Text(const TextDraw& t) {
  if (t.text.empty() || t.color.a <= 0 || t.scale <= 0) return;
  const float device = outputScale();
  // The texture is rendered at the size it shows on the device, then placed in drawing pixels.
  const float fontPixels = t.pixelSize * device;
  TextCache::Style style;
  // The text's opacity is left out of the style and applied to the texture when it is drawn, so a
  // fading label keeps asking for the same style.
  style.color = {Byte(t.color.r), Byte(t.color.g), Byte(t.color.b), 255};
  if (t.outline && t.outlineColor.a > 0) {
    style.outline = {Byte(t.outlineColor.r), Byte(t.outlineColor.g), Byte(t.outlineColor.b), Byte(t.outlineColor.a)};
    // The outline grows with the font: 16 pixels give 1 and 40 give 3, and it never falls below 1.
    style.outlinePixels = static_cast<int>(Mathf::Max(1.0f, std::round(fontPixels / 16.0f)));
  }
  // The wrap width is in texture pixels. A box 200 wide at device scale 2 and text scale 0.5 wraps
  // at 800, which the factor k of 0.25 below brings back to 200.
  const int wrapPixels = t.wrap && t.width > 0 ? static_cast<int>(t.width * device / t.scale) : 0;
  const TextCache::Entry* entry =
      texts_->Get(t.text, static_cast<int>(std::lround(fontPixels)), wrapPixels, t.horizontal, style);
  if (!entry) return;

  // Placed by the text itself; the outline spills round it.
  const float k = t.scale / device;
  // With a texture 120 wide, a pad of 10 and k at 0.25, the text measures 25; the texture is drawn
  // 30 wide, starting 2.5 to the left.
  const float w = static_cast<float>(entry->width - 2 * entry->pad) * k;
  const float h = static_cast<float>(entry->height - 2 * entry->pad) * k;
  // 0 aligns to the near edge, 2 to the far edge and any other value centres; text larger than its
  // box then spills over on both sides.
  const float x = t.horizontal == 0 ? t.x : t.horizontal == 2 ? t.x + t.width - w : t.x + 0.5f * (t.width - w);
  const float y = t.vertical == 0 ? t.y : t.vertical == 2 ? t.y + t.height - h : t.y + 0.5f * (t.height - h);
  const float pad = static_cast<float>(entry->pad) * k;
  SDL_SetTextureAlphaMod(entry->texture, Byte(t.color.a));
  const SDL_FRect dst{x - pad, y - pad, static_cast<float>(entry->width) * k, static_cast<float>(entry->height) * k};
  SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
  ++drawCalls_;
  ++textDraws_;
}

void SdlCanvas::Picture(const void* key, long long version, const uint32_t* pixels, int width, int height, float x,
                        float y, float boxWidth, float boxHeight, const Color& tint) {
  if (!pixels || width <= 0 || height <= 0 || tint.a <= 0) return;
  // A key seen for the first time gets an empty entry here.
  PictureEntry& p = pictures_[key];
  p.lastUsed = frame_;
  // The size is stored even when creation fails, so the same size is not tried again on each draw;
  // a different size is.
  if (!p.texture && p.width == width && p.height == height) return;  // failed before; said so then
  if (!p.texture || p.width != width || p.height != height) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    // RGBA8888 is SDL's name for one 0xRRGGBBAA word per pixel, which is how pictures are kept.
    p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    p.width = width;
    p.height = height;
    // A new texture holds no picture yet, and -1 makes the comparison below upload one. Callers
    // must therefore not use -1 as a version.
    p.version = -1;
    if (!p.texture) {
      Log::Warning("[Draw] Cannot make a {}×{} picture: {}", width, height, SDL_GetError());
      return;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  }
  // Changed pixels are noticed only through a new version, so a caller that redraws its picture
  // must change the number too.
  if (p.version != version) {
    SDL_UpdateTexture(p.texture, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t)));
    p.version = version;
  }
  // The tint stays on the texture after a draw, so it is set each time, even when the pixels are
  // unchanged.
  SDL_SetTextureColorMod(p.texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(p.texture, Byte(tint.a));
  const SDL_FRect dst{x, y, boxWidth, boxHeight};
  SDL_RenderCopyF(renderer_, p.texture, nullptr, &dst);
  ++drawCalls_;
}

void SdlCanvas::EndFrame() {
  texts_->EndFrame();
  ++frame_;
  std::erase_if(pictures_, [&](auto& item) {
    // A picture last drawn in frame 10 is dropped when the counter reaches 70. Its texture is
    // destroyed first, since erasing the entry would only lose the pointer.
    if (frame_ - item.second.lastUsed < kStalePictureFrames) return false;
    if (item.second.texture) SDL_DestroyTexture(item.second.texture);
    return true;
  });
}

}  // namespace deepcast
