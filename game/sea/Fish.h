#pragma once
// A fish: swims in straight runs between random points of its swim rectangle,
// turning smoothly to face each run; hangs from a hook point by its mouth when
// caught; lets go of the hook at the sale. Chests and chest movers are fish too.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/sea/FishData.h"
#include "game/sea/FishType.h"
#include "game/sea/MapData.h"

namespace deepcast {

class Fish : public Component {
 public:
  // The fields Update reads every frame come first, together just after the component's own.
  bool hooked = false;
  float moveSpeed = 1.0f;      // units per second
  float rotationSpeed = 1.0f;  // fraction of the remaining turn taken per second
  Ref<Rigidbody> rigid;        // taken from the fish's own object when the template leaves it empty
  Vector3 dirToTarget;         // unit direction of the run (zero when drawn on the spot)
  Vector3 targetAngle;         // degrees: (0, 0 or -180, -pitch)

 private:
  // The turn targetAngle stands for, worked out again only when targetAngle changes (each run,
  // not each frame).
  Vector3 facingAngle_{Mathf::kInfinity, 0, 0};
  Quaternion facing_;

 public:
  FishType fishType;
  std::shared_ptr<FishData> fishData;  // authoring data; not read at run time
  float sensingRadius = 2.0f;          // units; the hook-sensing sphere of FindTarget
  float followTargetSpeed = 1.5f;      // kept for the templates; not read
  Ref<Transform> target;               // the hook FindTarget found
  bool targetSearching = true;
  Vector3 dir;
  Vector3 dirToHook;
  Ref<Transform> head;
  std::shared_ptr<MapData> mapData;
  int32_t usingMapDataNumber = 0;   // row of mapData->mapDataList this fish swims in
  Ref<Transform> mousePoint;        // the mouth; when set the fish hangs from the hook by it
  Ref<CharacterJoint> tempJoint;    // made at the hooking, destroyed at the sale
  Vector3 targetPosition;           // z is always 0
  float changePositionTime = 5.0f;  // seconds, upper bound between two target draws

  // Hangs the fish on one of the hook's points. A chest also hides its rope and stops.
  virtual void Hooked(Transform* hook);
  // Lets go of the hook's joint at the sale.
  void SellFish();
  // Draws a new target point, waits, and draws again while the fish is active.
  Routine ChangeTargetPosition();

  // Hook sensing and wandering; nothing in the game starts them.
  Routine FindTarget();
  Routine ChangeDir();
  void BiteBait();
  Routine Stuggling();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // One draw of the swim-target routine: targetPosition, dirToTarget, targetAngle.
  void DrawTarget();
};

}  // namespace deepcast
