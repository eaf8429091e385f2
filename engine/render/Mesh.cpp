/*
 * Measures, checks and deforms a mesh held in plain arrays. The arrays are public and can change
 * at any moment, so the box is computed from them when asked for and Validate has to be run again
 * after an edit. Blend shapes are kept apart from the vertices, and mixing them works on a copy.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace deepcast {

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Starting from a vertex rather than an empty box keeps the origin out.
  Bounds b(vertices.front(), Vector3::zero());
  for (const Vector3& v : vertices) b.Encapsulate(v);
  return b;
}

bool Mesh::Validate() const {
  const int count = static_cast<int>(vertices.size());
  if (!colors.empty() && static_cast<int>(colors.size()) != count) {
    Log::Error("[Mesh] {} has {} colours for {} vertices", name, colors.size(), count);
    return false;
  }
  if (triangles.size() % 3 != 0) {
    Log::Error("[Mesh] {} has {} triangle indices, not a multiple of three", name, triangles.size());
    return false;
  }
  for (int index : triangles) {
    if (index < 0 || index >= count) {
      Log::Error("[Mesh] {} has triangle index {} outside its {} vertices", name, index, count);
      return false;
    }
  }
  return true;
}

bool Mesh::AddBlendShape(std::string shapeName, std::vector<Vector3> deltas) {
  if (deltas.size() != vertices.size()) {
    Log::Error("[Mesh] {}: blend shape {} has {} offsets for {} vertices", name, shapeName, deltas.size(),
               vertices.size());
    return false;
  }
  blendShapes_.push_back({std::move(shapeName), std::move(deltas)});
  return true;
}

// The pointer leads into the shape vector, so adding another shape may leave it dangling.
const BlendShape* Mesh::GetBlendShape(int index) const {
  if (index < 0 || index >= blendShapeCount()) return nullptr;
  return &blendShapes_[static_cast<size_t>(index)];
}

// When two shapes share a name, the one added first is found.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
  for (int i = 0; i < blendShapeCount(); ++i) {
    if (blendShapes_[static_cast<size_t>(i)].name == shapeName) return i;
  }
  return -1;
}

std::vector<Vector3> Mesh::BlendedVertices(const std::vector<float>& weights) const {
  std::vector<Vector3> out = vertices;
  const size_t shapes = std::min(weights.size(), blendShapes_.size());
  for (size_t s = 0; s < shapes; ++s) {
    // A weight of 25 gives 0.25, so an offset of 2 units moves its vertex by 0.5.
    const float w = weights[s] / 100.0f;
    if (w == 0.0f) continue;
    const auto& deltas = blendShapes_[s].deltaVertices;
    // Vertices added after the shape was made have no offset.
    const size_t n = std::min(out.size(), deltas.size());
    for (size_t i = 0; i < n; ++i) out[i] += deltas[i] * w;
  }
  return out;
}

}  // namespace deepcast
