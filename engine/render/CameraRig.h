#pragma once
// The camera brain: after LateUpdate it picks the live virtual camera of highest Priority (ties:
// the one enabled last) and writes its pose to the main camera. When the pick changes it blends
// from the old pose to the new one over `blendTime` seconds of game time, easing in and out.
// Created on first use: Engine::Current().System<CameraRig>() (a virtual camera does it when enabled).
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/VirtualCamera.h"

namespace deepcast {

class Camera;

class CameraRig : public EngineSystem {
 public:
  float blendTime = 0.8f;  // seconds; 0 cuts at once

  static CameraRig& Current() { return Engine::Current().System<CameraRig>(); }

  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  float blendProgress() const;  // 0..1 through the current blend; 1 when not blending
  Vector3 outputPosition() const { return output_.position; }
  const CameraPose& outputPose() const { return output_; }
  bool hasOutput() const { return hasOutput_; }

  // Picks and blends now; the engine calls it after LateUpdate each frame.
  void Refresh(float dt);

  // Engine side.
  void Register(VirtualCamera& camera);
  int order() const override { return 100; }  // after the other late systems move their targets
  void OnLateUpdate() override;

 private:
  VirtualCamera* Pick() const;
  void Apply(const CameraPose& pose) const;

  std::vector<Ref<VirtualCamera>> cameras_;
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;  // blended away from; empty once it is gone or a blend was cut short
  CameraPose fromSnapshot_;
  CameraPose output_;
  float blendElapsed_ = 0;
  long long nextActivation_ = 1;
  bool blending_ = false;
  bool hasOutput_ = false;
};

}  // namespace deepcast
