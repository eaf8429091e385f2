#pragma once
// The base of everything drawn in the world. Materials are shared by default: giving two renderers
// the same material makes them change together. material() makes this renderer's own copy on first
// use, so a fade or a tint on one object leaves the others alone.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace deepcast {

class Transform;

class Renderer : public Component {
 public:
  Renderer() = default;
  // A copied renderer that owned a per-object material gets its own copy of it, so the two
  // never share what was meant to be private to one of them.
  Renderer(const Renderer& other);

  std::vector<std::shared_ptr<Material>> materials;  // shared with whoever else holds them
  int sortingOrder = 0;                              // higher draws later, on top

  // The first material as given, without copying; null when there is none.
  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, made on first use (a fresh white material
  // when it had none). Later calls return the same copy.
  std::shared_ptr<Material> material();
  // Takes m as this renderer's own material, without copying.
  void SetMaterial(std::shared_ptr<Material> m);
  bool ownsMaterial() const { return ownsMaterial_; }

  // The box the renderer covers in world space.
  virtual Bounds bounds() const;

  // The world box around a local box carried by a transform (its eight corners).
  static Bounds WorldBounds(const Transform& transform, const Bounds& local);

 private:
  bool ownsMaterial_ = false;
};

}  // namespace deepcast
