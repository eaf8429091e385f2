#pragma once
// Makes the chain of objects below it hang and swing like a rope. At creation
// it builds a hidden physics copy of every object under it (a free body with a
// small sphere, tied to the object's visual parent by a DistanceJoint3D), and
// every frame it copies the bodies' poses back onto the visual objects. Each
// body hangs from its visual parent, which copies its own body, so every link
// follows the one above it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class RopeRoot : public Component {
 public:
  static constexpr const char* kContainerName = "RopeRigidbodyContainer";

  // The one object every rope root puts its bodies under; made by the first root that needs it.
  static inline Ref<SceneObject> RigidBodyContainer;

  float RigidbodyMass = 1.0f;   // kilograms, each body
  float ColliderRadius = 0.1f;  // each body's sphere
  float JointSpring = 0.1f;     // Spring of each body's distance joint
  float JointDamper = 5.0f;     // Damper of each body's distance joint
  Vector3 RotationOffset;       // degrees, turned in the body's own axes after each copied rotation
  Vector3 PositionOffset;       // added to each copied position

  void Awake() override;
  void Update() override;

 protected:
  std::vector<Ref<Transform>> CopySource;       // the bodies, in build order (depth first)
  std::vector<Ref<Transform>> CopyDestination;  // the visual objects, in the same order

 private:
  void BuildFor(Transform& parent);
};

}  // namespace deepcast
