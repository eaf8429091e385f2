/*
 * Holds one client's timers and posted callbacks under a mutex and runs them from Pump. Pump takes
 * work out under the lock but runs it unlocked, so a callback may itself call Post, After or
 * Cancel without deadlocking. After joins the current engine by itself, while Post relies on an
 * earlier join.
 */
#include "engine/clients/SandboxDispatcher.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace deepcast {

double SandboxDispatcher::Now() { return Time::realtimeSinceStartup(); }

void SandboxDispatcher::Attach() {
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  // The address alone is not enough, since a new engine could be built where the old one stood;
  // the expired life token tells them apart.
  if (engine_ == &engine && !systemLife_.expired()) return;
  auto& system = engine.System<ClientDispatchSystem>();
  token_ = system.Add([this] { Pump(); });
  engine_ = &engine;
  systemLife_ = system.life();
}

void SandboxDispatcher::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(fn));
}

int SandboxDispatcher::After(double seconds, std::function<void()> fn) {
  Attach();
  std::lock_guard lock(mutex_);
  int id = nextId_++;
  timers_.push_back({id, Now() + std::max(0.0, seconds), std::move(fn)});
  return id;
}

void SandboxDispatcher::Cancel(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void SandboxDispatcher::CancelAll() {
  std::lock_guard lock(mutex_);
  timers_.clear();
  posted_.clear();
}

void SandboxDispatcher::Pump() {
  const double now = Now();
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // Timers fire in the order of their times, then in the order they were set.
    std::stable_sort(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) { return a.at < b.at; });
    // At now = 10, timers set for 9.5 and 10 run and one for 12 stays. A timer set by this work
    // waits for a later pump even with zero delay, as the due list is already drawn up.
    auto split =
        std::stable_partition(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.at <= now + 1e-6; });
    for (auto it = timers_.begin(); it != split; ++it) due.push_back(std::move(it->fn));
    timers_.erase(timers_.begin(), split);
  }
  // A timer's work may post callbacks; those go out in this same pump, after it.
  for (auto& fn : due) fn();
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(mutex_);
    posted.swap(posted_);
  }
  for (auto& fn : posted) fn();
}

}  // namespace deepcast
