#pragma once
// Read by: the sandbox clients.
//
// The timers and the callback queue of one sandbox client. Work queued with Post (from any
// thread) or After is run on the main thread by the engine's ClientDispatchSystem of the current
// engine, which the dispatcher joins by itself on first use. Times are the engine's real clock.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/clients/ClientDispatchSystem.h"

namespace deepcast {

class SandboxDispatcher {
 public:
  SandboxDispatcher() = default;
  SandboxDispatcher(const SandboxDispatcher&) = delete;
  SandboxDispatcher& operator=(const SandboxDispatcher&) = delete;

  // Runs fn at the next pump.
  void Post(std::function<void()> fn);
  // Runs fn at the first pump `seconds` or more from now. Returns an id for Cancel.
  int After(double seconds, std::function<void()> fn);
  void Cancel(int id);
  void CancelAll();

  // Joins the current engine's dispatch system, if not yet joined to it.
  void Attach();
  // Runs what is due; the dispatch system calls it once a frame.
  void Pump();
  static double Now();

 private:
  struct Timer {
    int id;
    double at;
    std::function<void()> fn;
  };
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<Timer> timers_;
  int nextId_ = 1;
  Engine* engine_ = nullptr;
  std::weak_ptr<const int> systemLife_;
  std::shared_ptr<ClientDispatchSystem::Pump> token_;
};

}  // namespace deepcast
