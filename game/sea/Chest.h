#pragma once
// A treasure chest: a fish that does not swim. It is tied by a rope to a
// mover fish and towed towards it whenever it strays past the leash length.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/sea/Fish.h"

namespace deepcast {

class Chest : public Fish {
 public:
  Ref<Fish> chestMover;        // the mover it is tied to; empty once cut loose
  int32_t chestTier = 0;       // the chest pool, 1 to 3
  Ref<Rigidbody> rigid2;       // the body the tow drives
  Ref<LineRenderer> line;      // the rope's line
  float distToMover = 0.0f;    // measured each frame
  Vector3 dirToMover;          // unit, measured each frame
  float chestPullDist = 5.0f;  // units: no tow within this distance
  float pullForce = 1.0f;      // tow speed, units per second

  void Hooked(Transform* hook) override;
  // Hides the rope and stops the chest; it stays tied unless its mover was caught.
  void deleteConnect();

  void Update() override;
  void FixedUpdate() override;
};

}  // namespace deepcast
