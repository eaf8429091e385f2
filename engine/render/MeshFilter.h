#pragma once
// Holds the mesh that a MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace deepcast {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;  // shared with every filter given the same mesh
};

}  // namespace deepcast
