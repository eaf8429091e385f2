/*
 * Keeps a polyline's points in one vector whose size is the point count, and works out world
 * positions and the box from it on request. The count has to be set first, because the setters
 * write only into slots that already exist.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace deepcast {

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("[LineRenderer] {}: point {} is outside its {} points", name(), index, positionCount());
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("[LineRenderer] {}: point {} is outside its {} points", name(), index, positionCount());
    return {};
  }
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
  // With a count of 3, five given points fill the three slots and two given points leave the third
  // as it was.
  const size_t n = std::min(points.size(), positions_.size());
  std::copy_n(points.begin(), n, positions_.begin());
}

Vector3 LineRenderer::WorldPosition(int index) const {
  const Vector3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
  if (positions_.empty()) return Renderer::bounds();
  // Starting on the first point keeps the origin out of the box.
  Bounds b(WorldPosition(0), Vector3::zero());
  for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPosition(i));
  return b;
}

}  // namespace deepcast
