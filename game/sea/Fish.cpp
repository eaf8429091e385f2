/*
 * Steers a fish through two loops that share a heading: a routine draws a target point every few
 * seconds and stores the direction and facing, and the frame update turns these into velocity and
 * rotation. Enabling starts the routine and lists the fish with the pool; disabling takes it off
 * the list. Being hooked stops the steering through one flag. The sale removes the hook's joint,
 * and FishList::DequeueFish clears the flag before the fish swims again.
 */
#include "game/sea/Fish.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Vibration.h"
#include "game/round/FishingLogic.h"
#include "game/sea/Chest.h"
#include "game/sea/ChestMover.h"
#include "game/sea/FishPool.h"

namespace deepcast {

namespace {
// A run counts as heading right when its yaw, in whole degrees, is within this window.
constexpr int kRightYawMin = 81;
constexpr int kRightYawMax = 99;
constexpr int kHookVibrationMs = 100;
}  // namespace

void Fish::Awake() {
  if (!rigid) rigid = GetComponent<Rigidbody>();
}

void Fish::OnEnable() {
  // Fish placed in the scene enable after the pool has published itself; a fish
  // in a scene without pools simply swims unlisted.
  if (FishPool::instance) FishPool::instance->generatedFishList.emplace_back(this);
  // Needed on every enable, because ChangeTargetPosition ends for good when it finds the object
  // inactive; a fish drawn from its pool again starts a new one.
  StartRoutine(ChangeTargetPosition());
}

void Fish::OnDisable() {
  if (!FishPool::instance) return;
  auto& list = FishPool::instance->generatedFishList;
  auto it = std::find_if(list.begin(), list.end(), [this](const Ref<Fish>& f) { return f.get() == this; });
  if (it != list.end()) list.erase(it);
}

// Needs mapData set and a valid row; ChangeTargetPosition checks both before each call.
void Fish::DrawTarget() {
  const auto& row = mapData->mapDataList[static_cast<size_t>(usingMapDataNumber)];
  const float x = Random::Range(row.minMapSize.x, row.maxMapSize.x);
  const float y = Random::Range(row.minMapSize.y, row.maxMapSize.y);
  targetPosition = Vector3(x, y, 0.0f);

  dirToTarget = (targetPosition - transform().position()).normalized();

  const Vector3 look = Quaternion::LookRotation(dirToTarget, Vector3::up()).eulerAngles();
  const int yaw = static_cast<int>(look.y);
  // A run straight to the right has yaw 90 and gives 0; yaw 270 gives -180. The yaw is cut to
  // whole degrees first, so 99.7 still counts as right and 80.9 does not.
  const float facing = (yaw >= kRightYawMin && yaw <= kRightYawMax) ? 0.0f : -180.0f;
  targetAngle = Vector3(0.0f, facing, -look.x);
}

Routine Fish::ChangeTargetPosition() {
  while (true) {
    if (!sceneObject().activeInHierarchy()) co_return;
    if (!mapData || usingMapDataNumber < 0 || static_cast<size_t>(usingMapDataNumber) >= mapData->mapDataList.size()) {
      Log::Warning("[Fish] {} has no swim row {}; it keeps its course", sceneObject().name, usingMapDataNumber);
      co_return;
    }
    DrawTarget();
    // Runs end by the clock, not on arrival: at moveSpeed 1, a fish 2 units from its target that
    // waits 4 seconds swims about 2 units past it.
    co_await WaitForSeconds{Random::Range(1.0f, changePositionTime)};
  }
}

void Fish::Update() {
  if (hooked) return;
  if (rigid) rigid->SetVelocity(moveSpeed * dirToTarget);
  // facingAngle_ starts at infinity, so the first frame that steers always works the turn out.
  if (!(facingAngle_ == targetAngle)) {
    facing_ = Quaternion::Euler(0.0f, targetAngle.y, targetAngle.z);
    facingAngle_ = targetAngle;
  }
  transform().SetRotation(Quaternion::Lerp(transform().rotation(), facing_, rotationSpeed * Time::deltaTime()));
}

void Fish::Hooked(Transform* hook) {
  if (!hook) {
    Log::Warning("[Fish] {} was hooked without a hook point", sceneObject().name);
    return;
  }
  hooked = true;
  transform().SetParent(hook, true);
  if (auto* own = GetComponent<Collider>()) own->SetIsTrigger(true);

  if (mousePoint) {
    transform().SetLocalPosition(Vector3::zero());
    const Vector3 fish = transform().position();
    const Vector3 mouth = mousePoint->position();
    transform().Translate(Vector3(fish.x - mouth.x, fish.y - mouth.y, 0.0f));

    CharacterJoint* joint = hook->sceneObject().AddComponent<CharacterJoint>();
    // The joint sits on the hook's object, not the fish's, so SellFish needs tempJoint to find it
    // again.
    tempJoint = joint;
    if (FishingLogic::instance && FishingLogic::instance->joint) {
      const CharacterJoint& model = *FishingLogic::instance->joint;
      joint->lowTwistLimit = model.lowTwistLimit;
      joint->highTwistLimit = model.highTwistLimit;
      joint->swing1Limit = model.swing1Limit;
      joint->swing2Limit = model.swing2Limit;
    }
    joint->connectedBody = rigid;
    if (rigid) rigid->SetUseGravity(true);
  } else if (rigid) {
    // Without a mouth there is no joint: the kinematic body follows its new parent until
    // FishList::DequeueFish makes it dynamic again.
    rigid->SetUseGravity(false);
    rigid->SetIsKinematic(true);
  }

  Vibration::Vibrate(kHookVibrationMs);

  if (auto* mover = GetComponent<ChestMover>(); mover && mover->chest) {
    Chest* chest = mover->chest.get();
    // With its mover cleared, the chest's Update and FixedUpdate return early, so no tow
    // overwrites the zero velocity that deleteConnect sets.
    chest->chestMover = nullptr;
    chest->deleteConnect();
  }
}

void Fish::SellFish() {
  if (rigid) rigid->SetUseGravity(false);
  if (CharacterJoint* joint = tempJoint.get()) {
    // Off at once, so no later physics step of this frame pulls the fish back
    // towards the hook before the deferred destroy.
    joint->SetEnabled(false);
    Destroy(joint);
  }
  tempJoint.Reset();
}

Routine Fish::FindTarget() {
  const float interval = Random::Range(0.4f, 0.6f);
  while (true) {
    co_await WaitForSeconds{interval};
    for (Collider* c : Physics::OverlapSphere(transform().position(), sensingRadius)) {
      if (!c->sceneObject().CompareTag("FishingHook")) continue;
      if (FishingLogic::instance && FishingLogic::instance->biteBate) {
        target = nullptr;
        targetSearching = true;
      } else {
        target = &c->transform();
        targetSearching = false;
      }
    }
  }
}

Routine Fish::ChangeDir() {
  while (true) {
    if (!targetSearching) co_return;
    co_await WaitForSeconds{static_cast<float>(Random::Range(1, 5))};
    rotationSpeed = static_cast<float>(Random::Range(-100, 100));
  }
}

// The flag belongs to the round, not to this fish: once it is set, any fish running FindTarget
// drops its target when it next senses the hook.
void Fish::BiteBait() {
  if (FishingLogic::instance) FishingLogic::instance->biteBate = true;
}

Routine Fish::Stuggling() { co_await NextFrame{}; }

}  // namespace deepcast
