#pragma once
// The routines and delayed calls of every component, resumed at the frame's phases:
// Resume(Seconds) after Update, Resume(FixedUpdate) after each fixed step, Resume(EndOfFrame)
// after drawing; RunInvokes after the routines. Each owner's routines and calls are kept
// together as well, so stopping them all (as a removed fish does) touches only its own.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace deepcast {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait. An owner that is gone or inactive starts nothing.
  RoutineHandle Start(Component* owner, Routine r);
  void Stop(Component* owner, RoutineHandle h);
  void StopAll(Component* owner);
  // Calls fn after `seconds` of game time, unless the owner is destroyed or cancels first.
  void AddInvoke(Component* owner, std::function<void()> fn, float seconds);
  void CancelInvokes(Component* owner);

  // Steps every routine whose wait ends in `phase` (Seconds: the frame's own waits).
  void Resume(WaitKind phase);
  void RunInvokes();
  // Lets go of finished routines (end of frame).
  void Sweep();
  // Frees every routine's frames now (the engine going away).
  void Clear();
  // Names the first kept copy that no longer matches what it was copied from (a routine's wait,
  // the count of routines waiting for each kind, the sweep's flag), or empty.
  std::string StaleEntry() const;

 private:
  struct RoutineEntry;
  struct InvokeEntry;
  // What one owner has scheduled and not yet stopped, in the order started.
  struct Owned {
    std::vector<RoutineEntry*> routines;
    std::vector<InvokeEntry*> invokes;
  };
  // Whether e's wait is over in `phase`, from what StepRoutine copied out (a WaitUntil's
  // condition is asked by Resume).
  static bool WaitOver(const RoutineEntry& e, WaitKind phase);
  void StepRoutine(RoutineEntry& e);
  void SetWait(RoutineEntry& e, WaitKind wait);
  // When e's wait can end in the Seconds phase at the earliest: its wake-up time for a Seconds
  // wait, minus infinity (look at it each frame) for any other.
  static double WakeAt(const RoutineEntry& e);
  void Forget(RoutineEntry& e);
  void Forget(InvokeEntry& e);

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  // WakeAt of each entry of routines_, side by side: the frame's walk over a sea of fish waiting
  // out their seconds reads these and touches only the entries whose time has come.
  std::vector<double> wakeAt_;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  std::unordered_map<const Component*, Owned> owned_;
  long long nextRoutineId_ = 1;
  // How many entries of routines_ wait for each kind (dead ones until swept): a phase that none
  // waits for is not walked.
  std::array<size_t, static_cast<size_t>(WaitKind::Child) + 1> waiting_{};
  bool sweepDue_ = false;  // some routine has finished or been stopped since the last Sweep
};

}  // namespace deepcast
