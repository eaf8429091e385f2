/*
 * Draws frames into an SDL surface in memory and hands them back as a PNG or as single pixels. The
 * constructor makes the surface, the renderer over it and then the canvas, and the canvas exists
 * only when the other two do, so its presence is what makes the target valid. Saving and reading
 * both finish the frame before they touch the surface.
 */
#include "engine/render/OffscreenTarget.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"
#include "engine/render/SdlCanvas.h"

namespace deepcast {

struct OffscreenTarget::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;

  ~Impl() {
    canvas.reset();  // its textures belong to the renderer
    // The renderer draws into the surface, so it has to go before the surface is freed.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenTarget::OffscreenTarget(int width, int height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
  if (width < 1 || height < 1) {
    Log::Error("[Draw] An offscreen picture of {} × {} pixels cannot be made", width, height);
    return;
  }
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  // This catches both failures, since without a surface the renderer was never made and is still
  // null.
  if (!impl_->renderer) {
    Log::Error("[Draw] Cannot make an offscreen picture of {} × {}: {}", width, height, SDL_GetError());
    return;
  }
  impl_->canvas = std::make_unique<SdlCanvas>(impl_->renderer, width, height);
  impl_->canvas->DrawDirectlyInto(impl_->surface);
}

// Defined here because the unique_ptr can delete an Impl only where its full definition is known.
OffscreenTarget::~OffscreenTarget() = default;

bool OffscreenTarget::valid() const { return impl_->canvas != nullptr; }

SdlCanvas* OffscreenTarget::canvas() { return impl_->canvas.get(); }

void OffscreenTarget::FinishFrame() {
  // The software renderer queues its work; the surface holds the frame only once it is flushed.
  if (impl_->renderer) SDL_RenderFlush(impl_->renderer);
}

bool OffscreenTarget::SavePng(const std::string& path) {
  if (!valid()) {
    Log::Error("[Draw] No picture to save to {}", path);
    return false;
  }
  FinishFrame();
  if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
    Log::Error("[Draw] Cannot save the picture to {}: {}", path, IMG_GetError());
    return false;
  }
  return true;
}

std::array<uint8_t, 4> OffscreenTarget::ReadPixel(int x, int y) {
  if (!valid() || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  FinishFrame();
  SDL_Surface* s = impl_->surface;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  // Rows are stepped by the pitch, in bytes, as SDL may pad a row beyond its pixels.
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  Uint32 word = 0;
  SDL_memcpy(&word, row + static_cast<ptrdiff_t>(x) * 4, sizeof(word));
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  std::array<uint8_t, 4> out{};
  // SDL picks the channels out of the word by the surface's format, so the result does not depend
  // on the machine's byte order.
  SDL_GetRGBA(word, s->format, &out[0], &out[1], &out[2], &out[3]);
  return out;
}

}  // namespace deepcast
