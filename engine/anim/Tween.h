#pragma once
// The tween facility: a value eased from where it is towards an end value over a duration, with
// loops and a completion call. Tweens run in TweenSystem after Update, on game time. The start
// value is read when the tween starts (after its delay), not when it is made.
//
// A tween on a transform is killed when the transform's object is destroyed; a tween on a material
// when the material is no longer held by anyone. SetLink ties any tween to any object.
//
// Blendable colour tweens add their change to the property each frame instead of overwriting it,
// so several of them on one property sum (a pulse over a tint, say).
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/anim/TweenHandle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Transform;
class Material;
class TweenSystem;

namespace detail {
struct TweenDriver;
}

class Tween : public Object {
 public:
  // The ease a new tween gets unless SetEase says otherwise.
  static inline Ease defaultEase = Ease::OutQuad;

  // World axes.
  static TweenHandle MoveX(Transform& target, float endValue, float duration);
  static TweenHandle MoveY(Transform& target, float endValue, float duration);
  static TweenHandle MoveZ(Transform& target, float endValue, float duration);
  static TweenHandle Move(Transform& target, const Vector3& endValue, float duration);
  // The parent's axes.
  static TweenHandle LocalMoveX(Transform& target, float endValue, float duration);
  static TweenHandle LocalMoveY(Transform& target, float endValue, float duration);
  static TweenHandle LocalMoveZ(Transform& target, float endValue, float duration);
  static TweenHandle LocalMove(Transform& target, const Vector3& endValue, float duration);
  // A colour property of a material. A missing material or property is logged and gives an
  // empty handle.
  static TweenHandle Color(const std::shared_ptr<Material>& material, const std::string& property,
                           deepcast::Color endValue, float duration);
  static TweenHandle BlendableColor(const std::shared_ptr<Material>& material, const std::string& property,
                                    deepcast::Color endValue, float duration);
  // Any value: setter receives the eased value from `from` to `to` each frame.
  static TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);

  static void KillAll(bool complete = false);
  // Kills the tweens on (or linked to) target; returns how many.
  static int KillTweensOf(const Object& target, bool complete = false);
  static int ActiveCount();

  // Engine side: the factories build a driver and hand it here; link may be null.
  static TweenHandle Start(std::unique_ptr<detail::TweenDriver> driver, float duration, Object* link);
  Tween(std::unique_ptr<detail::TweenDriver> driver, float duration);
  ~Tween() override;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

 private:
  friend class TweenHandle;
  friend class TweenSystem;

  // Two phases a frame, so that every tween starting this frame reads its start value before any
  // tween writes: Begin runs the delay and the start, Step moves the value.
  void Begin(float dt);
  void Step();
  void Finish(bool complete);
  void ApplyFraction(float f);
  float FractionAt(double time) const;
  float Fraction(long long loop, float t) const;  // t: progress through that loop, 0..1
  bool TargetGone() const;

  std::unique_ptr<detail::TweenDriver> driver_;
  std::function<void()> onComplete_;
  Ref<Object> link_;
  bool linked_ = false;
  float duration_;
  float delay_ = 0;
  Ease ease_;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool relative_ = false;
  bool started_ = false;
  bool paused_ = false;
  bool killed_ = false;
  double elapsed_ = 0;
  float pendingDt_ = 0;
};

}  // namespace deepcast
