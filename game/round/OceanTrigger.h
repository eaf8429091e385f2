#pragma once
// The trigger volume that fills the sea below the surface. It tells the round
// when the hook rests in the water (so a press may start the reel-in), splashes
// where the hook crosses the surface, runs the hook's bubble trail, and switches
// gravity for the hook and for fish as they cross.
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace deepcast {

class FishingHook;
class FishingRod;

class OceanTrigger : public Component {
 public:
  static constexpr const char* kHookTag = "FishingHook";

  Ref<SceneObject> touchToPullButton;    // the touch-to-pull prompt
  Ref<SceneObject> waterSplashParticle;  // template, copied at each crossing
  Ref<ParticleSystem> bubbleParticle;    // the hook's bubble trail
  Ref<SceneObject> arrow;                // the reel-in arrow
  Ref<Rigidbody> rigid;                  // the hook's body
  Ref<FishingHook> hook;
  Ref<FishingRod> rod;  // its isStart tells whether a round is under way

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Splash(const Vector3& at) const;
  bool RoundUnderWay() const;
};

}  // namespace deepcast
