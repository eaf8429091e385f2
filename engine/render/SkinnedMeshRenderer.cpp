/*
 * Stores blend shape weights by index and hands the whole list to the mesh for mixing on each
 * call, keeping no blended result.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"

namespace deepcast {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  const int count = sharedMesh ? sharedMesh->blendShapeCount() : 0;
  if (index < 0 || index >= count) {
    Log::Warning("[SkinnedMeshRenderer] {}: no blend shape {} (the mesh has {})", name(), index, count);
    return;
  }
  // Only grows: with three shapes and an empty list, setting shape 1 to 100 gives {0, 100, 0}.
  if (static_cast<int>(weights_.size()) < count) weights_.resize(static_cast<size_t>(count), 0.0f);
  weights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  // Checked against the stored list, so no mesh is needed.
  if (index < 0 || index >= static_cast<int>(weights_.size())) return 0.0f;
  return weights_[static_cast<size_t>(index)];
}

std::vector<Vector3> SkinnedMeshRenderer::BlendedVertices() const {
  return sharedMesh ? sharedMesh->BlendedVertices(weights_) : std::vector<Vector3>{};
}

Bounds SkinnedMeshRenderer::bounds() const {
  Bounds local = localBounds;
  // A box flat on just one axis still counts as set.
  if (local.size == Vector3::zero()) {
    if (!sharedMesh) return Renderer::bounds();
    local = sharedMesh->bounds();
  }
  return WorldBounds(transform(), local);
}

}  // namespace deepcast
