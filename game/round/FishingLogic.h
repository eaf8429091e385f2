#pragma once
// The round's shared flags and its two entry points from the player: the tap
// that casts (FishingStart) and the first press in the water that starts the
// reel-in (StartPull). Everyone else reaches it through `instance`.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/round/FishingState.h"

namespace deepcast {

class FishingRod;
class FishingHook;

class FishingLogic : public Component {
 public:
  static inline FishingLogic* instance = nullptr;

  Ref<Animator> rodAnimator;     // gets "StartFishing" when a round starts
  Ref<Button> startButton;       // the tap-to-start control, hidden by the tap
  Ref<Slider> catchSlider;       // the catch bar
  Ref<SceneObject> catchButton;  // prompt hidden when reeling starts
  Ref<FishingRod> fishingRod;
  Ref<SceneObject> arrow;                      // reel-in arrow, shown when reeling starts
  Ref<SkinnedMeshRenderer> fishingRodSkinned;  // blend shape 1 bends the rod
  Ref<ParticleSystem> bubbleParticle;          // the sinking hook's bubble trail
  Ref<Rigidbody> hookRigid;
  Ref<FishingHook> hook;
  Ref<CharacterJoint> joint;  // template whose limits a caught fish copies into its own joint
  FishingState fishingState = FishingState::Ready;
  bool catching = false;
  float catchBarMoveSpeed = 1.0f;  // +1 or -1
  bool biteBate = false;
  bool pulling = false;        // reeling is under way
  bool enablePulling = false;  // the hook rests in the water, so a press may start reeling

  void FishingStart();
  void StartPull();
  void Catch();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Routine disableSlider();
};

}  // namespace deepcast
