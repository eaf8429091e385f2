/*
 * Records in a coroutine's promise what each co_await waits for, then suspends; nothing here
 * resumes it. The scheduler reads the wait kind and the matching time, frame, condition or child
 * to decide when to go on.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace deepcast {

void Routine::Destroy() {
  if (handle_) {
    handle_.destroy();
    handle_ = {};
  }
}

// Rethrows to learn the exception's type, logs it and marks the routine finished, so a parent
// awaiting it carries on as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception("[Routine] {}", e.what());
  } catch (...) {
    Log::Exception("[Routine] unknown exception");
  }
  finished = true;
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = WaitKind::Seconds;
  resumeAt = Time::timeAsDouble() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = WaitKind::Realtime;
  resumeAt = Time::state().realtime + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
  wait = WaitKind::EndOfFrame;
  frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
  wait = WaitKind::FixedUpdate;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  until = std::move(w.condition);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
  wait = WaitKind::Child;
  // Release empties the temporary, whose destructor would otherwise destroy the nested frame while
  // it is awaited.
  child = nested.Release();
  // The back link lets the scheduler return to this routine when the child ends.
  if (child) child.promise().parent = Handle::from_promise(*this);
  return {};
}

}  // namespace deepcast
