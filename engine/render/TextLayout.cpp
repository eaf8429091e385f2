#include "engine/render/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextCache.h"

namespace deepcast::TextLayout {
namespace {

constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 400;
constexpr size_t kKeepFits = 1024;  // more than this and the remembered fits are forgotten at once
// A fit may overhang its box by this much: the box edges are rarely whole pixels.
constexpr float kSlack = 0.5f;

// The fonts measuring uses, one per pixel size, open for the life of the process.
class Fonts {
 public:
  TTF_Font* At(int pixelSize) {
    if (failed_) return nullptr;
    if (!started_) {
      started_ = true;
      // SDL_ttf counts its users: this one holds it for the life of the process, so the fonts
      // stay good when every drawing target has stopped it.
      if (TTF_Init() != 0) {
        failed_ = true;
        Log::Error("[Text] Labels cannot be measured: SDL_ttf did not start ({})", TTF_GetError());
        return nullptr;
      }
      ownsInit_ = true;
    }
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    if (path_ != TextCache::fontPath()) Close();
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    path_ = TextCache::fontPath();
    TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
    if (!font) {
      failed_ = true;
      Log::Error("[Text] Labels cannot be measured: cannot open the font {} ({})", path_, TTF_GetError());
      return nullptr;
    }
    fonts_.emplace(pixelSize, font);
    return font;
  }
  ~Fonts() {
    Close();
    if (ownsInit_) TTF_Quit();
  }

 private:
  void Close() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
  }
  std::map<int, TTF_Font*> fonts_;
  std::string path_;
  bool started_ = false, failed_ = false, ownsInit_ = false;
};

Fonts& FontStore() {
  static Fonts fonts;
  return fonts;
}

struct Laid {
  std::string text;
  float width = 0;
  int lines = 0;
  bool wordTooWide = false;  // a single word is wider than the box
};

float Width(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

// Greedy filling at word breaks: as many words on a line as fit in `maxWidth`.
Laid Lay(TTF_Font* font, std::string_view text, float maxWidth, bool wrap) {
  Laid out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
    std::vector<std::string> lines;
    if (!wrap || maxWidth <= 0) {
      lines.emplace_back(paragraph);
    } else {
      std::string line;
      size_t i = 0;
      while (i <= paragraph.size()) {
        size_t space = paragraph.find(' ', i);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string word(paragraph.substr(i, space - i));
        i = space + 1;
        if (word.empty()) continue;
        std::string candidate = line.empty() ? word : line;
        if (!line.empty()) candidate.append(" ").append(word);
        if (line.empty() || Width(font, candidate) <= maxWidth + kSlack) {
          line = std::move(candidate);
        } else {
          lines.push_back(std::move(line));
          line = word;
        }
        if (Width(font, word) > maxWidth + kSlack) out.wordTooWide = true;
      }
      lines.push_back(std::move(line));
    }
    for (std::string& line : lines) {
      out.width = std::max(out.width, Width(font, line));
      if (out.lines++ > 0) out.text += '\n';
      out.text += line;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

struct Key {
  std::string text;
  int pixelSize, minPixelSize;
  float boxWidth, boxHeight;
  bool wrap;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    for (float part : {static_cast<float>(k.pixelSize), static_cast<float>(k.minPixelSize), k.boxWidth, k.boxHeight,
                       k.wrap ? 1.0f : 0.0f}) {
      h = h * 1000003u ^ std::hash<float>{}(part);
    }
    return h;
  }
};

}  // namespace

bool fontAvailable() { return FontStore().At(24) != nullptr; }

bool MeasureLine(std::string_view line, int pixelSize, int& width, int& height) {
  TTF_Font* font = FontStore().At(pixelSize);
  if (!font) return false;
  const std::string owned(line);
  width = 0;
  height = TTF_FontHeight(font);
  return owned.empty() || TTF_SizeUTF8(font, owned.c_str(), &width, &height) == 0;
}

float BlockHeight(int lines, int pixelSize) {
  TTF_Font* font = FontStore().At(pixelSize);
  if (!font || lines <= 0) return 0;
  // SDL_ttf stacks wrapped lines a line skip apart; a single line is the font's height.
  return lines == 1
             ? static_cast<float>(TTF_FontHeight(font))
             : static_cast<float>(lines) * static_cast<float>(std::max(TTF_FontLineSkip(font), TTF_FontHeight(font)));
}

TextFit Fit(const TextFitRequest& r) {
  static std::unordered_map<Key, TextFit, KeyHash> remembered;
  const int top = std::clamp(r.pixelSize, kMinPixels, kMaxPixels);
  const int floor = std::clamp(r.minPixelSize > 0 ? std::min(r.minPixelSize, top) : (top + 1) / 2, kMinPixels, top);
  Key key{std::string(r.text), top, floor, std::round(r.boxWidth * 4) / 4, std::round(r.boxHeight * 4) / 4, r.wrap};
  if (auto it = remembered.find(key); it != remembered.end()) return it->second;

  TextFit fit;
  const float maxW = key.boxWidth, maxH = key.boxHeight;
  // From the label's own size down in steps of about 4 %, so a long label costs a dozen tries.
  for (int size = top;;) {
    TTF_Font* font = FontStore().At(size);
    if (!font) return fit;
    Laid laid = Lay(font, r.text, maxW, r.wrap);
    fit.text = std::move(laid.text);
    fit.pixelSize = size;
    fit.width = laid.width;
    fit.lines = laid.lines;
    fit.height = BlockHeight(laid.lines, size);
    fit.fits =
        !laid.wordTooWide && (maxW <= 0 || fit.width <= maxW + kSlack) && (maxH <= 0 || fit.height <= maxH + kSlack);
    if (fit.fits || size == floor) break;
    size = std::max(floor, size - std::max(1, size / 25));
  }
  if (remembered.size() >= kKeepFits) remembered.clear();
  remembered.emplace(std::move(key), fit);
  return fit;
}

}  // namespace deepcast::TextLayout
