#pragma once
#include "engine/physics/Collider.h"

namespace deepcast {

class CapsuleCollider : public Collider {
 public:
  ShapeSetting<Vector3> center;       // local offset from the object's origin
  ShapeSetting<float> radius = 0.5f;  // local units
  ShapeSetting<float> height = 2.0f;  // full length, caps included; shorter than 2 × radius reads as a sphere
  ShapeSetting<int> direction = 1;    // the long axis: 0 = x, 1 = y, 2 = z

  ColliderShape WorldShape() const override;
  ShapeKey LocalShapeKey() const override {
    return {center->x, center->y, center->z, radius, height, static_cast<float>(direction.get()), 0, 0};
  }
};

}  // namespace deepcast
