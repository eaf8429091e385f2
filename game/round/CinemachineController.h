#pragma once
// Owns the two virtual cameras of the round: the player view on the pier and
// the hook view that follows the hook into the sea. The rig shows the one of
// highest priority, so the round switches views through cvc_Hook's priority
// (the player camera sits between the two, at 2).
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/VirtualCamera.h"

namespace deepcast {

class CinemachineController : public Component {
 public:
  static constexpr int kHookViewPriority = 3;    // above the player camera
  static constexpr int kPlayerViewPriority = 1;  // below it

  static inline CinemachineController* instance = nullptr;

  Ref<VirtualCamera> cvc_Hook;    // follows the hook into the sea
  Ref<VirtualCamera> cvc_Player;  // frames the angler on the pier
  // Kept for the scene's authoring; the switches below never read them.
  Ref<Transform> playerTrans;
  Vector3 playerOffset;
  Ref<Transform> hookTrans;
  Vector3 hookOffset;

  // Interface bindings.
  void FollowHook();
  void FollowPlayer();
  void ChangeFollow(Transform* target);
  void ChnageOffset(const Vector3& offset);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace deepcast
