#pragma once
// Scene-wide lighting: the ambient term every surface receives, and optional fog.
#include "engine/math/Color.h"

namespace deepcast {

class RenderSettings {
 public:
  // Channels may leave 0..1 (the deep sea drives it below zero); the shading clamps when drawing.
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  static inline float ambientIntensity = 1.0f;
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline float fogDensity = 0.01f;

  static void Reset() {
    ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    ambientIntensity = 1.0f;
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogDensity = 0.01f;
  }
};

}  // namespace deepcast
