#pragma once
// A light's data for the shading term: the sun, the hook's lamp. Disabling the component turns it off.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace deepcast {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.0f;   // 0 is dark; values above 1 overbrighten
  float range = 10.0f;      // world units a point or spot light reaches
  float spotAngle = 30.0f;  // degrees, spot lights only
};

}  // namespace deepcast
