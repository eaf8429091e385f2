#pragma once
// A polyline with a width and colour that run from the first point to the last: the fishing line,
// a chest's rope.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace deepcast {

class LineRenderer : public Renderer {
 public:
  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;  // false: points are in the object's own space

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points start at the origin; a negative count reads as 0.
  void SetPositionCount(int count);
  // An index outside 0..positionCount-1 is logged and ignored (reads give zero).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  // Sets the first min(points, positionCount) points; the count itself does not change.
  void SetPositions(const std::vector<Vector3>& points);
  const std::vector<Vector3>& positions() const { return positions_; }
  // The point in world space, whichever space the points are kept in.
  Vector3 WorldPosition(int index) const;

  Bounds bounds() const override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace deepcast
