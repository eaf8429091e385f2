#pragma once
#include "engine/physics/Collider.h"

namespace deepcast {

class SphereCollider : public Collider {
 public:
  ShapeSetting<Vector3> center;       // local offset from the object's origin
  ShapeSetting<float> radius = 0.5f;  // local units; scaled by the largest axis of the lossy scale

  ColliderShape WorldShape() const override;
  ShapeKey LocalShapeKey() const override { return {center->x, center->y, center->z, radius, 0, 0, 0, 0}; }
};

}  // namespace deepcast
