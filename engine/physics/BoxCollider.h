#pragma once
#include "engine/physics/Collider.h"

namespace deepcast {

class BoxCollider : public Collider {
 public:
  ShapeSetting<Vector3> center;                            // local offset from the object's origin
  ShapeSetting<Vector3> size = Vector3(1.0f, 1.0f, 1.0f);  // full edge lengths in local units

  ColliderShape WorldShape() const override;
  ShapeKey LocalShapeKey() const override { return {center->x, center->y, center->z, size->x, size->y, size->z, 0, 0}; }
};

}  // namespace deepcast
