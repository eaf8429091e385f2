#include "game/round/OceanTrigger.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/sea/Fish.h"

namespace deepcast {
namespace {
constexpr float kSplashLifetime = 5.0f;  // seconds
constexpr float kDragOutOfWater = 1.0f;
constexpr float kRestingZoomOffset = 7.0f;

bool Pulling() { return FishingLogic::instance && FishingLogic::instance->pulling; }

// A fish's own body, on the fish's object.
Rigidbody* FishBody(Collider& c) {
  if (!c.GetComponent<Fish>()) return nullptr;
  return c.GetComponent<Rigidbody>();
}
}  // namespace

bool OceanTrigger::RoundUnderWay() const { return rod && rod->isStart; }

void OceanTrigger::Start() {
  CheckWired("[OceanTrigger]", name(), {{"rigid", bool(rigid)}, {"hook", bool(hook)}, {"rod", bool(rod)}});
}

void OceanTrigger::Splash(const Vector3& at) const {
  if (!waterSplashParticle) return;
  // The splash effect is authored facing +z; turned up it sprays out of the surface.
  SceneObject* splash = Instantiate(*waterSplashParticle, at, Quaternion::Euler(-90.0f, 0.0f, 0.0f));
  if (splash) Destroy(splash, kSplashLifetime);
}

void OceanTrigger::OnTriggerEnter(Collider& other) {
  if (other.sceneObject().CompareTag(kHookTag) && RoundUnderWay()) {
    Splash(other.transform().position());
    if (bubbleParticle) bubbleParticle->Play();
  }
  if (Rigidbody* fishBody = FishBody(other)) {
    // A fish falling back into the sea stops at the surface and swims on.
    fishBody->SetUseGravity(false);
    fishBody->SetVelocity(Vector3::zero());
  }
  // Whatever comes in while reeling, the hook floats again under water.
  if (Pulling() && rigid) rigid->SetUseGravity(false);
}

void OceanTrigger::OnTriggerStay(Collider& other) {
  if (!other.sceneObject().CompareTag(kHookTag) || !RoundUnderWay()) return;
  FishingLogic* logic = FishingLogic::instance;
  if (!logic || logic->enablePulling) return;
  // The prompt only before reeling starts; StartPull clears enablePulling and it comes back here silently.
  if (!logic->pulling && touchToPullButton) touchToPullButton->SetActive(true);
  logic->enablePulling = true;
  if (hook) {
    hook->targetHookZoomOffset = kRestingZoomOffset;
    hook->inTheOcean = true;
  }
}

void OceanTrigger::OnTriggerExit(Collider& other) {
  if (other.sceneObject().CompareTag(kHookTag)) {
    if (Rigidbody* body = other.attachedRigidbody()) body->SetDrag(kDragOutOfWater);
    if (FishingLogic::instance) FishingLogic::instance->enablePulling = false;
    if (touchToPullButton) touchToPullButton->SetActive(false);
    Splash(other.transform().position());
    if (bubbleParticle) bubbleParticle->Stop();
    if (arrow) arrow->SetActive(false);
    // A hook reeled out of the water falls again once the finger is lifted.
    if (Pulling() && rigid) rigid->SetUseGravity(true);
    if (hook) hook->inTheOcean = false;
  }
  if (Rigidbody* fishBody = FishBody(other)) fishBody->SetUseGravity(true);
}

}  // namespace deepcast
