#pragma once
// Fitting a label's text into its box, the same way for drawing it and for asking where it is.
//
// The text is tried at its own size first; when it is wider or taller than the box it is wrapped
// at word breaks (spaces; a line break in the text always breaks), never inside a word, and when
// that is not enough the size steps down until it fits or reaches the smallest size allowed. The
// result carries the text with the breaks it is drawn with ('\n'), so the drawer only ever
// breaks lines where this layout did.
//
// Sizes are pixels. Measuring needs the label font (DejaVu Sans Bold, TextCache::fontPath()) but
// no window or renderer: a headless run lays its labels out exactly as a drawn one.
#include <string>
#include <string_view>

namespace deepcast {

struct TextFit {
  std::string text;   // as drawn, with its line breaks
  int pixelSize = 0;  // the font size it is drawn at
  float width = 0;    // the widest line, pixels
  float height = 0;   // every line, pixels
  int lines = 0;
  bool fits = false;  // inside the box at pixelSize (false: the smallest size still spills over)
};

struct TextFitRequest {
  std::string_view text;
  int pixelSize = 24;
  int minPixelSize = 0;  // the smallest size it may shrink to; 0: half of pixelSize
  float boxWidth = 0;    // 0 or less: no width limit
  float boxHeight = 0;   // 0 or less: no height limit
  bool wrap = true;      // may break lines at spaces
};

namespace TextLayout {

// The fitted text. Without a font every size is 0 and fits is false.
TextFit Fit(const TextFitRequest& request);
// One line's size at a pixel size; false without a font.
bool MeasureLine(std::string_view line, int pixelSize, int& width, int& height);
// The height of `lines` lines at a pixel size, as the drawer stacks them.
float BlockHeight(int lines, int pixelSize);
bool fontAvailable();

}  // namespace TextLayout
}  // namespace deepcast
