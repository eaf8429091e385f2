#pragma once
// Part of the SDL draw backend (the only place SDL types appear in a header).
//
// Rendered labels, kept as textures so a label that stays the same costs one copy a frame. A
// label is rendered once per (text, pixel size, wrap width, alignment, colour, outline) with its
// dark outline baked in (copies of the text in the outline colour, offset all round it), so
// drawing it is a single copy; fading only changes the copy's alpha. Entries nobody drew for a
// while are dropped, so a counter that changes every frame does not pile up.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace deepcast {

class TextCache {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr int kKeepEntries = 256;  // more than this, and stale ones are dropped
  static constexpr int kStaleFrames = 120;

  struct Style {
    SDL_Color color{255, 255, 255, 255};
    SDL_Color outline{0, 0, 0, 0};  // clear: no outline
    int outlinePixels = 0;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels, outline included
    int pad = 0;                // the outline's width round the text
    long long lastUsed = 0;
  };

  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Another font file for every cache made afterwards (a machine without DejaVu, a test).
  static void SetFontPath(std::string path);
  static std::string fontPath();

  // The text at `pixelSize`, wrapped at word breaks to `wrapWidth` pixels when it is wider (0:
  // only at line breaks); `align` 0, 1, 2 lines wrapped text up left, centre, right. Null for an
  // empty text or when no font could be opened.
  const Entry* Get(std::string_view text, int pixelSize, int wrapWidth, int align, const Style& style);
  void EndFrame();
  int size() const { return static_cast<int>(entries_.size()); }
  bool fontAvailable();

 private:
  // Everything but the text, packed: size, wrap, alignment, outline width, both colours.
  struct Shape {
    int size, wrap, align, outline;
    uint32_t color, outlineColor;
    bool operator==(const Shape&) const = default;
  };
  struct Key {
    std::string text;
    Shape shape;
  };
  struct KeyView {
    std::string_view text;
    Shape shape;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.shape}); }
  };
  struct Equal {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.text, k.shape}; }
    static KeyView View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = View(a), y = View(b);
      return x.shape == y.shape && x.text == y.text;
    }
  };

  TTF_Font* Font(int pixelSize);
  SDL_Surface* Render(const std::string& text, TTF_Font* font, int wrap, const Style& style, int& pad);

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::map<int, TTF_Font*> fonts_;
  long long frame_ = 0;
  bool ttfReady_ = false;
  bool fontFailed_ = false;
};

}  // namespace deepcast
