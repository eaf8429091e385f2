#pragma once
// A text label. Drawn in DejaVu Sans Bold; the dark outline keeps it legible on sky and on
// black water alike.
#include <string>

#include "engine/ui/Graphic.h"

namespace deepcast {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  std::string text;                          // UTF-8; Korean included
  int fontSize = 48;                         // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool outline = true;
  Color outlineColor = Color(0.05f, 0.07f, 0.1f, 1.0f);
};

}  // namespace deepcast
