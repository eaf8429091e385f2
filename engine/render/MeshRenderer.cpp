/*
 * Looks the mesh up through the object's MeshFilter on each call, so a change of the filter's mesh
 * shows at once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"

namespace deepcast {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
  auto m = mesh();
  if (!m) return Renderer::bounds();
  return WorldBounds(transform(), m->bounds());
}

}  // namespace deepcast
