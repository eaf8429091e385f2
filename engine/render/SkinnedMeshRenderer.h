#pragma once
// A mesh drawn with its blend shapes mixed in by weight (0..100 each; the rod bends at 100 on
// shape 1). The mesh is held here rather than in a MeshFilter.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace deepcast {

class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // The box in the object's own space. Left empty (zero size), the mesh's own box is used.
  Bounds localBounds{};

  // An index outside the mesh's shapes is logged once per call and ignored.
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;  // 0 for a shape never set or out of range
  const std::vector<float>& blendShapeWeights() const { return weights_; }
  // The mesh's vertices with the weights applied, in local space.
  std::vector<Vector3> BlendedVertices() const;

  Bounds bounds() const override;

 private:
  std::vector<float> weights_;
};

}  // namespace deepcast
