#pragma once
// Owns the running tweens and moves them once a frame, after Update and the routines, with the
// frame's game time. Made on first use by the Tween factories.
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"

namespace deepcast {

class TweenSystem : public EngineSystem {
 public:
  void OnUpdate(float dt) override;

  void Add(std::unique_ptr<Tween> tween);
  void KillAll(bool complete);
  int KillTweensOf(const Object& target, bool complete);
  int ActiveCount() const;

 private:
  void Purge();

  std::vector<std::unique_ptr<Tween>> tweens_;
  // Tweens made while the others are moving (an OnComplete starting the next leg) join after the
  // frame's pass, so they first move next frame.
  std::vector<std::unique_ptr<Tween>> joining_;
  bool updating_ = false;
};

}  // namespace deepcast
