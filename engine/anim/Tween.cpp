/*
 * Creates tweens and moves them through time. The factory functions wrap the target in a driver of
 * getter and setter closures, and Start puts that driver in a Tween which the TweenSystem then
 * owns. Per frame Begin must run before Step: it handles the delay, captures the start value and
 * leaves the frame's time in pendingDt_, which Step adds to elapsed_ and turns into an applied
 * fraction. Finish ends the tween once, and killed_ then stops all further work.
 */
#include "engine/anim/Tween.h"

#include <cmath>

#include "engine/anim/TweenDriver.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace deepcast {
namespace {

// A frame-aligned duration (60 frames of 1/60 s) must end on its last frame despite rounding.
constexpr double kTimeEpsilon = 1e-5;

using AxisGet = float (*)(const Vector3&);

template <class V>
std::unique_ptr<detail::ValueDriver<V>> MakeDriver(V endValue) {
  auto d = std::make_unique<detail::ValueDriver<V>>();
  d->endValue = endValue;
  return d;
}

TweenHandle MoveAxis(Transform& target, int axis, float endValue, float duration, bool local) {
  auto d = MakeDriver<float>(endValue);
  Ref<Transform> t(&target);
  d->get = [t, axis, local] { return t ? (local ? t->localPosition() : t->position())[axis] : 0.0f; };
  d->set = [t, axis, local](const float& v) {
    if (!t) return;
    // The position is read afresh on each write and only one axis replaced, so tweens on different
    // axes of one target can run side by side.
    Vector3 p = local ? t->localPosition() : t->position();
    p[axis] = v;
    local ? t->SetLocalPosition(p) : t->SetPosition(p);
  };
  return Tween::Start(std::move(d), duration, &target);
}

TweenHandle MoveAll(Transform& target, const Vector3& endValue, float duration, bool local) {
  auto d = MakeDriver<Vector3>(endValue);
  Ref<Transform> t(&target);
  d->get = [t, local] { return t ? (local ? t->localPosition() : t->position()) : Vector3(); };
  // Writes all three axes, so it overrides whatever else moves the target in the meantime.
  d->set = [t, local](const Vector3& v) {
    if (!t) return;
    local ? t->SetLocalPosition(v) : t->SetPosition(v);
  };
  return Tween::Start(std::move(d), duration, &target);
}

TweenHandle MaterialColor(const std::shared_ptr<Material>& material, const std::string& property, const Color& endValue,
                          float duration, bool blendable) {
  if (!material) {
    Log::Warning("[Tween] No material to tween {} on", property);
    return {};
  }
  // Only a colour already present on the material can be tweened, so a misspelt name is logged
  // here instead of adding a property.
  if (!material->colors().contains(property)) {
    Log::Warning("[Tween] Material {} has no colour property {}", material->name, property);
    return {};
  }
  auto d = MakeDriver<Color>(endValue);
  // Held weakly so that a running tween does not keep the material alive. The tween has no linked
  // object, so the expired callback below is what reports the material gone.
  std::weak_ptr<Material> weak = material;
  d->get = [weak, property] {
    auto m = weak.lock();
    return m ? m->GetColor(property) : Color();
  };
  d->set = [weak, property](const Color& c) {
    if (auto m = weak.lock()) m->SetColor(property, c);
  };
  d->expired = [weak] { return weak.expired(); };
  d->blendable = blendable;
  return Tween::Start(std::move(d), duration, nullptr);
}

}  // namespace

// The default ease is read once, here; changing it later affects only tweens created afterwards.
Tween::Tween(std::unique_ptr<detail::TweenDriver> driver, float duration)
    : driver_(std::move(driver)), duration_(duration), ease_(defaultEase) {}

Tween::~Tween() = default;

TweenHandle Tween::Start(std::unique_ptr<detail::TweenDriver> driver, float duration, Object* link) {
  if (!Engine::HasCurrent()) {
    Log::Error("[Tween] No engine is running; the tween is dropped");
    return {};
  }
  // Written as a negation so that NaN, which fails every comparison, is caught along with negative
  // values.
  if (!(duration >= 0)) {
    Log::Warning("[Tween] A duration of {} s reads as 0", duration);
    duration = 0;
  }
  auto tween = std::make_unique<Tween>(std::move(driver), duration);
  if (link) {
    tween->link_ = link;
    // Tells a target that has since died from a tween that never had one; link_ alone reads as
    // empty in both cases.
    tween->linked_ = true;
  }
  // Taken before the move below empties tween. The object itself stays at the same address when
  // its ownership passes on.
  TweenHandle handle(tween.get());
  Engine::Current().System<TweenSystem>().Add(std::move(tween));
  return handle;
}

TweenHandle Tween::MoveX(Transform& target, float endValue, float duration) {
  return MoveAxis(target, 0, endValue, duration, false);
}
TweenHandle Tween::MoveY(Transform& target, float endValue, float duration) {
  return MoveAxis(target, 1, endValue, duration, false);
}
TweenHandle Tween::MoveZ(Transform& target, float endValue, float duration) {
  return MoveAxis(target, 2, endValue, duration, false);
}
TweenHandle Tween::Move(Transform& target, const Vector3& endValue, float duration) {
  return MoveAll(target, endValue, duration, false);
}
TweenHandle Tween::LocalMoveX(Transform& target, float endValue, float duration) {
  return MoveAxis(target, 0, endValue, duration, true);
}
TweenHandle Tween::LocalMoveY(Transform& target, float endValue, float duration) {
  return MoveAxis(target, 1, endValue, duration, true);
}
TweenHandle Tween::LocalMoveZ(Transform& target, float endValue, float duration) {
  return MoveAxis(target, 2, endValue, duration, true);
}
TweenHandle Tween::LocalMove(Transform& target, const Vector3& endValue, float duration) {
  return MoveAll(target, endValue, duration, true);
}

TweenHandle Tween::Color(const std::shared_ptr<Material>& material, const std::string& property,
                         deepcast::Color endValue, float duration) {
  return MaterialColor(material, property, endValue, duration, false);
}

TweenHandle Tween::BlendableColor(const std::shared_ptr<Material>& material, const std::string& property,
                                  deepcast::Color endValue, float duration) {
  return MaterialColor(material, property, endValue, duration, true);
}

TweenHandle Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
  if (!setter) {
    Log::Warning("[Tween] A float tween needs a setter");
    return {};
  }
  auto d = MakeDriver<float>(to);
  // The start is the fixed value passed in, so a delay does not change it. No object is linked
  // either: whatever the setter refers to must live until the tween ends or is killed.
  d->get = [from] { return from; };
  d->set = [fn = std::move(setter)](const float& v) { fn(v); };
  return Start(std::move(d), duration, nullptr);
}

void Tween::KillAll(bool complete) {
  if (auto* s = Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr) s->KillAll(complete);
}

int Tween::KillTweensOf(const Object& target, bool complete) {
  auto* s = Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr;
  return s ? s->KillTweensOf(target, complete) : 0;
}

int Tween::ActiveCount() {
  auto* s = Engine::HasCurrent() ? Engine::Current().FindSystem<TweenSystem>() : nullptr;
  return s ? s->ActiveCount() : 0;
}

bool Tween::TargetGone() const { return (linked_ && !link_) || driver_->Expired(); }

float Tween::FractionAt(double time) const {
  // Loop k runs over [k·d, (k+1)·d); an instant tween sits at the end of its first loop.
  if (duration_ <= 0) return Fraction(0, 1);
  // With a duration of 2, time 5 gives k = 2 and a fraction of 0.5 through the third loop.
  const double k = std::floor(time / duration_);
  // From the end of the last loop on, the value stays there instead of jumping to the start of a
  // further loop. A loops_ of 0 or less means endless.
  if (loops_ > 0 && k >= loops_) return Fraction(loops_ - 1, 1);
  return Fraction(static_cast<long long>(k), static_cast<float>(time / duration_ - k));
}

float Tween::Fraction(long long loop, float t) const {
  switch (loopType_) {
    case LoopType::Restart: return Easing::Evaluate(ease_, t);
    // Odd loops flip t before easing, so they retrace the same curve backwards. A tween with two
    // loops therefore ends at its start value.
    case LoopType::Yoyo: return loop % 2 == 0 ? Easing::Evaluate(ease_, t) : Easing::Evaluate(ease_, 1 - t);
    // Each loop builds on the one before: halfway through loop 2 a linear ease gives 2.5 times the
    // change.
    case LoopType::Incremental: return static_cast<float>(loop) + Easing::Evaluate(ease_, t);
  }
  return Easing::Evaluate(ease_, t);
}

void Tween::ApplyFraction(float f) { driver_->Apply(f); }

void Tween::Begin(float dt) {
  // Cleared first, so that a Step after any early return below adds no time.
  pendingDt_ = 0;
  if (killed_ || paused_) return;
  if (TargetGone()) {
    // Killed without Finish, so onComplete_ is not called for a target that is gone.
    killed_ = true;
    return;
  }
  if (!started_) {
    delay_ -= dt;
    if (delay_ > kTimeEpsilon) return;
    // A delay of 0.010 s and a frame of 0.016 s leave 0.006 s for the tween itself.
    dt = -delay_;  // the part of the frame after the delay ended
    delay_ = 0;
    started_ = true;
    // Captured only once the delay is over, so the tween starts from where the target is then, not
    // where it was at creation.
    driver_->Capture(relative_);
    // A delay that ended within the epsilon leaves dt slightly negative, which must not run time
    // backwards.
    pendingDt_ = Mathf::Max(dt, 0.0f);
    return;
  }
  pendingDt_ = dt;
}

void Tween::Step() {
  if (killed_ || paused_ || !started_) return;
  elapsed_ += pendingDt_;
  const double total = static_cast<double>(duration_) * loops_;
  // A finite tween of zero duration has a total of 0 and so finishes on its first Step.
  if (loops_ > 0 && elapsed_ + kTimeEpsilon >= total) {
    elapsed_ = total;
    Finish(true);
    return;
  }
  ApplyFraction(FractionAt(elapsed_));
}

void Tween::Finish(bool complete) {
  if (killed_) return;
  if (complete) {
    // Completing a tween that is still in its delay needs a start value first, or there would be
    // nothing to measure the change from.
    if (!started_) {
      started_ = true;
      driver_->Capture(relative_);
    }
    // An endless tween completes at the end of the loop it is in.
    const long long loop = loops_ > 0      ? loops_ - 1
                           : duration_ > 0 ? static_cast<long long>(std::floor(elapsed_ / duration_))
                                           : 0;
    ApplyFraction(Fraction(loop, 1));
  }
  // Set before the callback runs, so a callback that ends this same tween returns at the top of
  // Finish instead of completing it twice.
  killed_ = true;
  if (complete && onComplete_) {
    // Moved to a local so that the running function does not depend on the member.
    auto fn = std::move(onComplete_);
    fn();
  }
}

}  // namespace deepcast
