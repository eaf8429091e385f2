#pragma once
// The shading term lit surfaces are multiplied by: the scene's ambient light, every directional
// light as a constant, and point and spot lights that fade to nothing at their range. Worked out
// in eye space, where the frame's vertices already are. The sum is not clamped until it is
// applied, so a deep sea whose ambient has gone below zero stays black except near a lamp.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class ViewProjection;
class Engine;

class Lighting {
 public:
  // Reads RenderSettings and every active, enabled Light of the current engine.
  void Gather(const Engine& engine, const ViewProjection& view);
  // The light arriving at a point in eye space, per channel, never below zero.
  Color At(const Vector3& viewPoint) const;
  // Whether any lamp's reach touches a sphere; without one a whole mesh has the constant term.
  bool AnyLampNear(const Vector3& viewCentre, float radius) const;
  Color constantTerm() const { return Clamped(constant_); }
  int lampCount() const { return static_cast<int>(lamps_.size()); }

  static Color Clamped(const Color& c);

 private:
  struct Lamp {
    Vector3 position;
    Vector3 direction;  // spot only
    Color color;        // colour times intensity
    float range = 10;
    float cosOuter = -1, cosInner = -1;  // spot cone; -1 lights every direction
  };
  Color constant_;
  std::vector<Lamp> lamps_;
};

}  // namespace deepcast
