#pragma once
// Easing curves: each maps a tween's linear progress t in 0..1 to the fraction of the change
// applied, 0 at the start and 1 at the end (Back and Elastic overshoot in between).
namespace deepcast {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

namespace Easing {
// t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);
}  // namespace Easing

}  // namespace deepcast
