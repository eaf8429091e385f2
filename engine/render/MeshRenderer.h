#pragma once
// Draws the mesh of the MeshFilter on its own object with its materials.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace deepcast {

class MeshRenderer : public Renderer {
 public:
  // The filter's mesh on this object, or null without one.
  std::shared_ptr<Mesh> mesh() const;
  // The mesh's box carried by the transform; a point at the object without a mesh.
  Bounds bounds() const override;
};

}  // namespace deepcast
