/*
 * Manages which material a renderer draws with and whether it is the renderer's own. The ownership
 * flag concerns only the first material; the others stay shared, even in a copied renderer. The
 * box here is a bare point, for renderers that have no shape to measure.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"

namespace deepcast {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      materials(other.materials),
      sortingOrder(other.sortingOrder),
      ownsMaterial_(other.ownsMaterial_) {
  if (ownsMaterial_ && !materials.empty() && materials.front()) {
    auto copy = std::make_shared<Material>(*materials.front());
    materials.front() = std::move(copy);
  }
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) {
    materials.push_back(std::move(m));
  } else {
    materials.front() = std::move(m);
  }
  // With the flag cleared, the next material() call copies m instead of changing it for its other
  // holders.
  ownsMaterial_ = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (ownsMaterial_ && !materials.empty() && materials.front()) return materials.front();
  auto own = sharedMaterial() ? sharedMaterial()->Clone() : Material::Create();
  if (materials.empty()) {
    materials.push_back(own);
  } else {
    materials.front() = own;
  }
  ownsMaterial_ = true;
  return own;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(std::move(m));
  // This must follow the call above, which clears the flag; a null material is not counted as
  // owned.
  ownsMaterial_ = materials.front() != nullptr;
}

Bounds Renderer::bounds() const { return {transform().position(), Vector3::zero()}; }

Bounds Renderer::WorldBounds(const Transform& transform, const Bounds& local) {
  const Vector3 lo = local.min(), hi = local.max();
  Bounds out(transform.TransformPoint(lo), Vector3::zero());
  // The bits of i pick the corner: 5 is binary 101, giving hi.x, lo.y, hi.z. All eight are needed
  // because a rotation can make any of them the outermost.
  for (int i = 1; i < 8; ++i) {
    const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    out.Encapsulate(transform.TransformPoint(corner));
  }
  return out;
}

}  // namespace deepcast
