#pragma once
// Geometry in an object's own space: vertex-coloured triangles, built in code, plus blend shapes
// (named per-vertex offsets that a skinned renderer mixes in by weight, 0..100 each).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace deepcast {

struct BlendShape {
  std::string name;
  std::vector<Vector3> deltaVertices;  // one per mesh vertex
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh") : name(std::move(name)) {}
  static std::shared_ptr<Mesh> Create(std::string name = "Mesh") { return std::make_shared<Mesh>(std::move(name)); }

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Color> colors;   // empty, or one per vertex
  std::vector<int> triangles;  // three vertex indices per triangle

  // The box around the vertices, recomputed from them on each call; empty at the origin for no vertices.
  Bounds bounds() const;
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // False, with one log line, when an index runs past the vertices or colours do not match them.
  bool Validate() const;

  // False, with one log line, when the deltas do not match the vertex count.
  bool AddBlendShape(std::string shapeName, std::vector<Vector3> deltas);
  int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  const BlendShape* GetBlendShape(int index) const;
  int GetBlendShapeIndex(const std::string& shapeName) const;  // -1 when absent
  // The vertices with each shape added by its weight (100 = the full offset); missing weights are 0.
  std::vector<Vector3> BlendedVertices(const std::vector<float>& weights) const;

 private:
  std::vector<BlendShape> blendShapes_;
};

}  // namespace deepcast
