#pragma once
// A weak handle to a running tween, with the fluent setters used right after making one:
//   Tween::MoveY(t, 5, 1).SetEase(Ease::Linear).OnComplete([&] { ... });
// Once the tween has finished or been killed, every call on the handle does nothing.
#include <functional>

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"

namespace deepcast {

class Tween;

enum class LoopType {
  Restart,      // each loop runs from the start value to the end value again
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop starts where the last one ended and adds the change again
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(Tween* tween);

  TweenHandle& SetEase(Ease ease);
  // loops: how many times to play (1 = once); -1 plays forever.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& SetDelay(float seconds);
  // The end value reads as an offset from the value at the start.
  TweenHandle& SetRelative(bool relative = true);
  // Killed, without completing, once target is destroyed.
  TweenHandle& SetLink(Object& target);

  // complete: jump to the end (of this loop, for an endless tween) and call OnComplete first.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause();
  void Play();

  bool isActive() const;   // not yet finished or killed
  bool isPlaying() const;  // active and not paused (a delay counts as playing)
  int completedLoops() const;
  float elapsed() const;  // seconds of play since the delay ended, loops included

  Tween* get() const { return tween_.get(); }
  explicit operator bool() const { return isActive(); }

 private:
  Ref<Tween> tween_;
};

}  // namespace deepcast
