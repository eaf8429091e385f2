#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the
// engine on the main thread. A routine runs at once up to its first wait.
//
//   Routine Cast() { ...; co_await WaitForSeconds{0.2f}; ...; }
//   StartRoutine(Cast());
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace deepcast {

struct WaitForSeconds {
  float seconds;  // scaled game time
};
struct WaitForSecondsRealtime {
  float seconds;  // unscaled
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
  std::function<bool()> condition;
};

enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedUpdate, Until, Child };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;  // for Seconds (game time) and Realtime
    long long frame = 0;  // frame in which the wait began (NextFrame)
    std::function<bool()> until;
    Handle child;  // a nested routine this one is waiting on
    Handle parent;
    bool finished = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(WaitForFixedUpdate);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(Routine&& nested);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Destroy();
  Handle handle_;
};

// Identifies a started routine so that it can be stopped alone.
struct RoutineHandle {
  long long id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace deepcast
