#pragma once
// A text label. Drawn in DejaVu Sans Bold; the dark outline keeps it legible on sky and on
// black water alike. The text always stays inside its rect: it wraps at word breaks (never
// inside a word) and shrinks, down to minFontSize, until it fits (see TextLayout).
#include <string>

#include "engine/ui/Graphic.h"

namespace deepcast {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;   // UTF-8; Korean included
  int fontSize = 48;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  int minFontSize = 0;  // canvas units; 0: half of fontSize
  bool wrap = true;     // may break lines at spaces to fit
  bool outline = true;
  Color outlineColor = Color(0.05f, 0.07f, 0.1f, 1.0f);
};

}  // namespace deepcast
