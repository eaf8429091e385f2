#pragma once
// Engine side of Tween: what a tween moves. A driver reads the value at the start, then writes
// start + change × f for the fraction f the tween computes (f runs past 1 on incremental loops).
// A blendable driver instead adds the change in f since the last write to the current value.
#include <functional>
#include <memory>
#include <utility>

namespace deepcast::detail {

struct TweenDriver {
  virtual ~TweenDriver() = default;
  virtual void Capture(bool relative) = 0;
  virtual void Apply(float f) = 0;
  virtual bool Expired() const { return false; }  // the target went away
};

template <class V>
struct ValueDriver : TweenDriver {
  std::function<V()> get;
  std::function<void(const V&)> set;
  std::function<bool()> expired;  // optional
  V endValue{};
  V start{};
  V change{};
  float lastF = 0;
  bool blendable = false;

  void Capture(bool relative) override {
    start = get();
    change = relative ? endValue : endValue - start;
    lastF = 0;
  }
  void Apply(float f) override {
    if (blendable) {
      set(get() + change * (f - lastF));
      lastF = f;
    } else {
      set(start + change * f);
    }
  }
  bool Expired() const override { return expired && expired(); }
};

}  // namespace deepcast::detail
