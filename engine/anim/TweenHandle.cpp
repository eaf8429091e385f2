/*
 * Forwards each call to the tween behind a weak reference, writing its private fields directly.
 * The setters return the handle even when the tween is gone, so a chain on an empty handle runs
 * through without effect. A killed tween can still be reached until TweenSystem purges it, which
 * is why isActive and isPlaying also test killed_.
 */
#include "engine/anim/TweenHandle.h"

#include "engine/anim/Tween.h"

namespace deepcast {

TweenHandle::TweenHandle(Tween* tween) : tween_(tween) {}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = get()) t->ease_ = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (Tween* t = get()) {
    // Zero plays once, as one does; anything below zero plays forever.
    t->loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    t->loopType_ = type;
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (Tween* t = get()) t->onComplete_ = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Once the tween has started, its delay is over and its start value read, so a late change is
  // ignored.
  if (Tween* t = get(); t && !t->started_) t->delay_ = Mathf::Max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (Tween* t = get(); t && !t->started_) t->relative_ = relative;
  return *this;
}

TweenHandle& TweenHandle::SetLink(Object& target) {
  if (Tween* t = get()) {
    t->link_ = &target;
    // link_ reads empty both when no link was set and when the linked object is gone; this flag
    // tells the two apart.
    t->linked_ = true;
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (Tween* t = get()) t->Finish(complete);
}

void TweenHandle::Pause() {
  if (Tween* t = get()) t->paused_ = true;
}

void TweenHandle::Play() {
  if (Tween* t = get()) t->paused_ = false;
}

bool TweenHandle::isActive() const {
  const Tween* t = get();
  return t && !t->killed_;
}

bool TweenHandle::isPlaying() const {
  const Tween* t = get();
  return t && !t->killed_ && !t->paused_;
}

int TweenHandle::completedLoops() const {
  const Tween* t = get();
  // Guards the division below; with a duration of 2 and 5 seconds elapsed the result is 2.
  if (!t || t->duration_ <= 0) return 0;
  return static_cast<int>(t->elapsed_ / t->duration_);
}

float TweenHandle::elapsed() const {
  const Tween* t = get();
  return t ? static_cast<float>(t->elapsed_) : 0.0f;
}

}  // namespace deepcast
