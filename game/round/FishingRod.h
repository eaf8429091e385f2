#pragma once
// The rod: throws the hook with two timed pushes, keeps it on the line, reels
// it home while a finger is down, and reloads when it is back at the tip (the
// hook sells its catch, and now and then an interstitial is shown).
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace deepcast {

class FishingHook;
class FixedTouchField;

class FishingRod : public Component {
 public:
  Ref<Rigidbody> hookRigid;
  Ref<Transform> pivot;  // the rod tip the line hangs from
  Ref<SceneObject> touchToStartPanel;
  Ref<Animator> rodAnimator;  // gets "Reload"
  Ref<FishingHook> fishingHook;
  Ref<FixedTouchField> touchField;  // reels only while its finger is down
  Ref<SceneObject> upgradePanel;    // hidden at the cast
  Ref<SceneObject> upgradeButton;   // hidden at the cast
  Ref<SceneObject> depthText;       // shown at the cast
  Ref<Transform> throwTarget1;      // aim of the first push
  Ref<Transform> throwTarget2;      // aim of the second push
  Ref<Transform> hookObject;
  Ref<Transform> playerObject;
  int hookThrowForce = 400;           // kept for the scene; the pushes use 400 and 900
  float lineForce = 1.0f;             // units/s a hook past the line's end is drawn back; ×15 for the idle pull
  float maxPullingForce = 6.0f;       // top reel-in speed, units/s
  float minPullingForce = 2.5f;       // lowest reel-in speed, units/s
  float currentPullingForece = 0.0f;  // the present reel-in speed, units/s
  float maxLine = 20.0f;              // line length, units from the pivot
  float pullingSpeed = 1.0f;          // per second, how fast the speed eases towards the top

 private:
  int currentpullCount = 0;  // reloads since the last interstitial attempt

 public:
  int playAdsPullCount = 5;  // reloads needed before an interstitial may be tried
  bool isStart = false;      // thrown and under way: set by the first push, cleared by the reload

  // The cast; the caller owns the routine (FishingLogic starts it on itself).
  Routine ReleaseHook();
  void ReloadHook();
  void UpgradeLineLength(float value);
  // Read-only view of the reload counter, for the interface and the tests.
  int pullCount() const { return currentpullCount; }

  void Start() override;
  void FixedUpdate() override;

 private:
  void TapToStartUIOnOff();
  Routine StartIsAd();
  Vector3 HookPosition() const;
  // Unit direction from the hook to a throw target (zero when it sits on it).
  Vector3 AimAt(const Ref<Transform>& target) const;
  bool Wired() const;
};

}  // namespace deepcast
