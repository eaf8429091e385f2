/*
 * Turns a label's text and style into a texture once and hands the same texture out on later
 * calls. Get looks in entries_ first; on a miss it takes a font from Font, has Render draw a
 * surface, uploads that and stores the result, even a failed one. Get stamps what it finds with
 * frame_, and EndFrame advances that counter and drops old entries by their stamps. The font path
 * is one setting shared by all caches.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"

namespace deepcast {
namespace {

constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 400;

std::string& FontPathSetting() {
  static std::string path = TextCache::kDefaultFont;
  return path;
}

}  // namespace

void TextCache::SetFontPath(std::string path) { FontPathSetting() = std::move(path); }
std::string TextCache::fontPath() { return FontPathSetting(); }

// Has to cover the text and shape the way Equal does, so that a KeyView finds the bucket of the
// Key it equals. Multiplying before each xor makes the order of the fields count.
size_t TextCache::Hash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  for (uint32_t part :
       {static_cast<uint32_t>(k.shape.size), static_cast<uint32_t>(k.shape.wrap), static_cast<uint32_t>(k.shape.align),
        static_cast<uint32_t>(k.shape.outline), k.shape.color, k.shape.outlineColor}) {
    h = h * 1000003u ^ std::hash<uint32_t>{}(part);
  }
  return h;
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  // SDL_ttf counts its users, so every cache may start and stop it on its own.
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::Error("[Draw] Text is not drawn: SDL_ttf did not start ({})", TTF_GetError());
}

// The textures belong to renderer_, which the cache does not own, so the cache has to go before
// its renderer does. Fonts are closed while SDL_ttf is still running.
TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

bool TextCache::fontAvailable() { return Font(24) != nullptr; }

TTF_Font* TextCache::Font(int pixelSize) {
  if (!ttfReady_ || fontFailed_) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  const std::string path = fontPath();
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    // Once is enough: every label would say the same thing every frame.
    fontFailed_ = true;
    Log::Error("[Draw] Text is not drawn: cannot open the font {} ({})", path, TTF_GetError());
    return nullptr;
  }
  fonts_.emplace(pixelSize, font);
  return font;
}

namespace {

uint32_t Pack(SDL_Color c) {
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

}  // namespace

SDL_Surface* TextCache::Render(const std::string& text, TTF_Font* font, int wrap, const Style& style, int& pad) {
  pad = 0;
  // The fill is rendered opaque whatever alpha the style has, and Get leaves that alpha out of the
  // key, so a fading label keeps one texture.
  const SDL_Color fillColor{style.color.r, style.color.g, style.color.b, 255};
  SDL_Surface* fill = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), fillColor, wrap);
  if (!fill || style.outlinePixels <= 0 || style.outline.a == 0) return fill;
  SDL_Surface* dark = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), style.outline, wrap);
  const int p = style.outlinePixels;
  SDL_Surface* out =
      dark ? SDL_CreateRGBSurfaceWithFormat(0, fill->w + 2 * p, fill->h + 2 * p, 32, SDL_PIXELFORMAT_ARGB8888)
           : nullptr;
  if (!out) {
    if (dark) SDL_FreeSurface(dark);
    return fill;  // a label without its outline beats no label
  }
  SDL_SetSurfaceBlendMode(dark, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
  // Copies of the text all round it at the outline's width; more of them for a thick outline,
  // so its corners stay round.
  const int copies = p <= 2 ? 8 : 16;
  for (int i = 0; i < copies; ++i) {
    const double a = 2 * 3.14159265358979 * i / copies;
    // The output is 2p larger each way, so positions run from 0 to 2p and stay inside it. With p =
    // 2 the second copy, at 45 degrees, moves by round(1.41) = 1 and lands at (3, 3).
    SDL_Rect at{p + static_cast<int>(std::lround(p * std::cos(a))), p + static_cast<int>(std::lround(p * std::sin(a))),
                0, 0};
    SDL_BlitSurface(dark, nullptr, out, &at);
  }
  // Blitted last, or the outline copies would cover the letters.
  SDL_Rect at{p, p, 0, 0};
  SDL_BlitSurface(fill, nullptr, out, &at);
  SDL_FreeSurface(dark);
  SDL_FreeSurface(fill);
  pad = p;
  return out;
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, int align,
                                       const Style& style) {
  if (text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  // Values that draw alike are folded together before the lookup: a negative wrap width becomes 0,
  // and so does the outline width when the outline is clear.
  const Shape shape{pixelSize,
                    std::max(wrapWidth, 0),
                    align,
                    style.outline.a > 0 ? std::max(style.outlinePixels, 0) : 0,
                    Pack({style.color.r, style.color.g, style.color.b, 255}),
                    Pack(style.outline)};
  auto it = entries_.find(KeyView{text, shape});
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }

  Entry entry;
  entry.lastUsed = frame_;
  const std::string owned(text);
  if (TTF_Font* font = Font(pixelSize)) {
    int w = 0, h = 0;
    const bool tooWide = shape.wrap > 0 && TTF_SizeUTF8(font, owned.c_str(), &w, &h) == 0 && w > shape.wrap;
    // Alignment is a setting of the font, which all labels of one size share, so it is set again
    // before each render.
    TTF_SetFontWrappedAlign(font, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT);
    if (SDL_Surface* surface = Render(owned, font, tooWide ? shape.wrap : 0, style, entry.pad)) {
      entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      entry.width = surface->w;
      entry.height = surface->h;
      SDL_FreeSurface(surface);
      if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    // A text that cannot be rendered is remembered as such, so it is not retried every frame.
    if (!entry.texture) Log::Warning("[Draw] Cannot render the text \"{}\" ({})", owned, SDL_GetError());
  }
  auto [inserted, ok] = entries_.emplace(Key{owned, shape}, entry);
  // The map keeps its elements in place as it grows, so the pointer holds until EndFrame drops the
  // entry or the cache is destroyed.
  return ok && inserted->second.texture ? &inserted->second : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (static_cast<int>(entries_.size()) <= kKeepEntries) return;
  std::erase_if(entries_, [&](auto& item) {
    // An entry last used in frame 10 can go once frame_ reaches 130. Entry does not free its
    // texture, so that happens here, before the entry is erased.
    if (frame_ - item.second.lastUsed < kStaleFrames) return false;
    if (item.second.texture) SDL_DestroyTexture(item.second.texture);
    return true;
  });
}

}  // namespace deepcast
