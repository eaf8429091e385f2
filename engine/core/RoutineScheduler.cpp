/*
 * Runs the coroutines and delayed calls that components start. Start steps a routine at once to
 * its first wait; later each Resume names a phase and steps the entries whose wait it ends, while
 * RunInvokes fires the calls that have come due. Stopping a routine marks its entry dead but
 * leaves it in the list until Sweep, so a walk by index stays valid. The list, the packed wake-up
 * times and the per-wait counts describe the same routines and must change together.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace deepcast {
namespace {
// Slack for rounding in summed frame times: at 1.9999995 a wait until 2.0 counts as over instead
// of costing another frame.
constexpr double kTimeEpsilon = 1e-6;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}
}  // namespace

struct RoutineScheduler::RoutineEntry {
  // What a phase's walk reads of every entry comes first.
  Routine::Handle current;
  bool dead = false;
  // Set while StepRoutine is resuming this entry. Its frames must not be destroyed then, so a stop
  // only marks it dead and StepRoutine frees them afterwards.
  bool running = false;
  bool owned = true;  // still listed under its owner
  // What `current` waits for, copied out when it last stopped: the wait only changes while the
  // routine runs, and the phases that cannot wake it then pass it by without touching its frame;
  // nor does a Seconds, Realtime or NextFrame wait that has not ended.
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;  // Seconds and Realtime
  long long frame = 0;  // NextFrame
  size_t index = 0;     // where it stands in routines_ (and wakeAt_)
  long long id;
  Component* owner;
  Ref<Component> ownerRef;
  // The outermost routine; current starts here and moves to a nested routine while that one is
  // awaited.
  Routine::Handle root;

  // Frees the frames from the innermost outwards. The parent is read first because the promise is
  // destroyed along with its frame.
  void DestroyChain() {
    for (Routine::Handle h = current; h;) {
      Routine::Handle parent = h.promise().parent;
      h.destroy();
      h = parent;
    }
    current = root = {};
  }
};

struct RoutineScheduler::InvokeEntry {
  Ref<Component> owner;
  // Serves only as the key into owned_, so it still works once the owner has gone; the Ref above
  // tells whether it has.
  Component* ownerRaw;
  double at;
  std::function<void()> fn;
  bool dead = false;
  bool owned = true;
};

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  // A coroutine handle does not own its frame, so dropping the entries alone would leak the
  // frames.
  for (auto& r : routines_) r->DestroyChain();
  routines_.clear();
  wakeAt_.clear();
  invokes_.clear();
  owned_.clear();
  waiting_.fill(0);
  sweepDue_ = false;
}

// ---- routines ----

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner || owner->destroyed_ || !owner->sceneObject().activeInHierarchy()) {
    Log::Warning("[Engine] A routine could not start because {} is inactive",
                 owner ? owner->sceneObject().name : std::string("its object"));
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->owner = owner;
  e->ownerRef = Ref<Component>(owner);
  e->root = e->current = r.Release();
  RoutineEntry* raw = e.get();
  raw->index = routines_.size();
  routines_.push_back(std::move(e));
  // Minus infinity means that Resume's packed test does not pass the entry by and looks at the
  // entry itself.
  wakeAt_.push_back(-std::numeric_limits<double>::infinity());
  // Matches the entry's initial wait, so that the first SetWait has a count to take from.
  ++waiting_[static_cast<size_t>(WaitKind::None)];
  owned_[owner].routines.push_back(raw);
  StepRoutine(*raw);
  return RoutineHandle{raw->id};
}

// Resumes the innermost routine until the chain reaches a wait or ends. If A awaits B, the loop
// moves current to B and runs it; when B finishes, its frame is destroyed, current returns to A
// and A goes on in the same call. On leaving, the wait is copied from the promise into the entry,
// the counts and the packed times.
void RoutineScheduler::StepRoutine(RoutineEntry& e) {
  e.running = true;
  while (e.current && !e.dead) {
    Routine::Handle h = e.current;
    h.promise().wait = WaitKind::None;
    h.resume();
    // The routine was stopped during its own resume; the chain, still whole, is freed below.
    if (e.dead) break;
    auto& p = h.promise();
    if (p.finished) {
      Routine::Handle parent = p.parent;
      h.destroy();
      if (h == e.root) e.root = {};
      e.current = parent;
      if (parent) parent.promise().child = {};
      if (!parent) {
        e.dead = true;
        break;
      }
      continue;  // the awaiting parent goes on at once
    }
    if (p.wait == WaitKind::Child && p.child) {
      e.current = p.child;  // a nested routine runs at once up to its first wait
      continue;
    }
    break;
  }
  e.running = false;
  if (e.dead) {
    e.DestroyChain();
    sweepDue_ = true;
  }
  // A chain that has ended has no current and is counted under None until Sweep takes it out.
  SetWait(e, e.current ? e.current.promise().wait : WaitKind::None);
  if (e.current) {
    const auto& p = e.current.promise();
    e.resumeAt = p.resumeAt;
    e.frame = p.frame;
  }
  wakeAt_[e.index] = WakeAt(e);
}

// Only Seconds waits get a real time, because Resume compares the packed values with game time; a
// Realtime wait runs on another clock and has to be checked in its entry.
double RoutineScheduler::WakeAt(const RoutineEntry& e) {
  if (e.dead || !e.current || e.wait != WaitKind::Seconds) return -std::numeric_limits<double>::infinity();
  return e.resumeAt;
}

void RoutineScheduler::SetWait(RoutineEntry& e, WaitKind wait) {
  if (wait == e.wait) return;
  --waiting_[static_cast<size_t>(e.wait)];
  ++waiting_[static_cast<size_t>(wait)];
  e.wait = wait;
}

// The Seconds phase also serves Realtime, NextFrame, Until and None. A NextFrame wait begun in
// frame 10 is not over until the count reaches 11, so a second walk in frame 10 leaves it alone.
bool RoutineScheduler::WaitOver(const RoutineEntry& e, WaitKind phase) {
  const Time::State& t = Time::state();
  switch (e.wait) {
    case WaitKind::Seconds: return phase == WaitKind::Seconds && t.time + kTimeEpsilon >= e.resumeAt;
    case WaitKind::Realtime: return phase == WaitKind::Seconds && t.realtime + kTimeEpsilon >= e.resumeAt;
    case WaitKind::NextFrame: return phase == WaitKind::Seconds && t.frameCount > e.frame;
    case WaitKind::Until: return phase == WaitKind::Seconds;  // the condition is asked once the owner is known
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
    case WaitKind::FixedUpdate: return phase == WaitKind::FixedUpdate;
    case WaitKind::None: return phase == WaitKind::Seconds;
    case WaitKind::Child: return false;
  }
  return false;
}

void RoutineScheduler::Resume(WaitKind phase) {
  // No routine waits for this phase: the walk would pass every one by.
  if (phase != WaitKind::Seconds && waiting_[static_cast<size_t>(phase)] == 0) return;
  // Fixed before the walk: a routine started during it has already run to its first wait and is
  // not stepped again here. Sweep must not run during the walk, as it moves entries.
  const size_t n = routines_.size();
  const double now = Time::state().time + kTimeEpsilon;
  for (size_t i = 0; i < n; ++i) {
    // A Seconds wait not yet over is passed by from the packed wake-up times, its entry untouched.
    if (phase == WaitKind::Seconds && now < wakeAt_[i]) continue;
    RoutineEntry& e = *routines_[i];
    if (e.dead || e.running || !e.current) continue;
    if (phase == WaitKind::Seconds) {
      if (e.wait == WaitKind::EndOfFrame || e.wait == WaitKind::FixedUpdate || e.wait == WaitKind::Child) continue;
    } else if (e.wait != phase) {
      continue;
    }
    if (!WaitOver(e, phase)) continue;
    // An owner gone without stopping its routines (its removal stops them) never runs them again.
    if (!e.ownerRef) {
      e.dead = true;
      e.DestroyChain();
      sweepDue_ = true;
      continue;
    }
    if (e.wait == WaitKind::Until) {
      const auto& p = e.current.promise();
      // A WaitUntil without a condition counts as met.
      if (p.until && !p.until()) continue;
    }
    StepRoutine(e);
  }
}

// Looks only among the owner's own routines, so a handle paired with another component stops
// nothing.
void RoutineScheduler::Stop(Component* owner, RoutineHandle h) {
  auto it = owned_.find(owner);
  if (it == owned_.end()) return;
  for (RoutineEntry* e : it->second.routines) {
    if (e->id == h.id && !e->dead) {
      e->dead = true;
      sweepDue_ = true;
      if (!e->running) e->DestroyChain();
    }
  }
}

void RoutineScheduler::StopAll(Component* owner) {
  auto it = owned_.find(owner);
  if (it == owned_.end()) return;
  // The owner's list is let go of now: its address may belong to another component next.
  std::vector<RoutineEntry*> routines = std::move(it->second.routines);
  it->second.routines.clear();
  if (it->second.invokes.empty()) owned_.erase(it);
  for (RoutineEntry* e : routines) {
    // Keeps Sweep from looking up the old address later and touching the list of a new component
    // there.
    e->owned = false;
    if (e->dead) continue;
    e->dead = true;
    sweepDue_ = true;
    if (!e->running) e->DestroyChain();
  }
}

void RoutineScheduler::Forget(RoutineEntry& e) {
  if (!e.owned) return;
  e.owned = false;
  auto it = owned_.find(e.owner);
  if (it == owned_.end()) return;
  EraseOne(it->second.routines, &e);
  if (it->second.routines.empty() && it->second.invokes.empty()) owned_.erase(it);
}

// ---- delayed calls ----

void RoutineScheduler::AddInvoke(Component* owner, std::function<void()> fn, float seconds) {
  auto e = std::make_unique<InvokeEntry>();
  e->owner = Ref<Component>(owner);
  e->ownerRaw = owner;
  e->at = Time::timeAsDouble() + seconds;
  e->fn = std::move(fn);
  owned_[owner].invokes.push_back(e.get());
  invokes_.push_back(std::move(e));
}

void RoutineScheduler::CancelInvokes(Component* owner) {
  auto it = owned_.find(owner);
  if (it == owned_.end()) return;
  std::vector<InvokeEntry*> invokes = std::move(it->second.invokes);
  it->second.invokes.clear();
  if (it->second.routines.empty()) owned_.erase(it);
  // The entries stay in invokes_, marked dead, until RunInvokes erases them, so cancelling from
  // inside a delayed call does not disturb its walk.
  for (InvokeEntry* e : invokes) {
    e->owned = false;
    e->dead = true;
  }
}

void RoutineScheduler::Forget(InvokeEntry& e) {
  if (!e.owned) return;
  e.owned = false;
  auto it = owned_.find(e.ownerRaw);
  if (it == owned_.end()) return;
  EraseOne(it->second.invokes, &e);
  if (it->second.routines.empty() && it->second.invokes.empty()) owned_.erase(it);
}

// Due calls run in the order they were added, not by due time: one due at 1.2 and added first runs
// before one due at 1.1 if both are found due at 1.3. Calls added meanwhile wait for the next run.
void RoutineScheduler::RunInvokes() {
  double now = Time::state().time;
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    InvokeEntry& e = *invokes_[i];
    if (e.dead || now + kTimeEpsilon < e.at) continue;
    // Marked and unlisted before the call, so that the function can cancel or add calls for the
    // same owner without meeting this entry.
    e.dead = true;
    Forget(e);
    if (!e.owner) continue;
    auto fn = std::move(e.fn);
    fn();
  }
  std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& e) { return e->dead; });
}

// Closes the gaps in place and keeps the order. With A, dead B and C, C moves from place 2 to 1,
// and its index and packed time move with it.
void RoutineScheduler::Sweep() {
  if (!sweepDue_) return;  // nothing has finished or been stopped since the last sweep
  sweepDue_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::unique_ptr<RoutineEntry>& r = routines_[i];
    if (r->dead && !r->running) {
      // Must come before the reset, since the owner's list holds a raw pointer to the entry.
      Forget(*r);
      // A routine stopped while waiting is still counted under that wait; until this point Resume
      // may walk for it in vain.
      --waiting_[static_cast<size_t>(r->wait)];
      r.reset();
      continue;
    }
    if (r->dead) sweepDue_ = true;  // stopped while running: the next sweep lets it go
    r->index = kept;
    wakeAt_[kept] = wakeAt_[i];
    if (kept != i) routines_[kept] = std::move(r);
    ++kept;
  }
  routines_.resize(kept);
  wakeAt_.resize(kept);
}

// Recomputes the kept copies from the promises and names the first that disagrees; an empty string
// means that all match.
std::string RoutineScheduler::StaleEntry() const {
  std::array<size_t, static_cast<size_t>(WaitKind::Child) + 1> waiting{};
  bool anyDead = false;
  if (wakeAt_.size() != routines_.size()) return "the routines' packed wake-up times";
  for (size_t i = 0; i < routines_.size(); ++i) {
    const RoutineEntry* r = routines_[i].get();
    if (r->index != i) return "a routine's kept place in the list";
    ++waiting[static_cast<size_t>(r->wait)];
    anyDead = anyDead || r->dead;
    // Dead and running entries are passed over because their copies are refreshed only when
    // StepRoutine ends.
    if (r->dead || r->running || !r->current) continue;
    if (!SameBits(wakeAt_[i], WakeAt(*r))) return "a routine's packed wake-up time";
    const auto& p = r->current.promise();
    if (r->wait != p.wait) return "a routine's kept wait";
    if ((p.wait == WaitKind::Seconds || p.wait == WaitKind::Realtime) && r->resumeAt != p.resumeAt) {
      return "a routine's kept wake-up time";
    }
    if (p.wait == WaitKind::NextFrame && r->frame != p.frame) return "a routine's kept wait frame";
  }
  if (waiting != waiting_) return "the count of routines waiting for each phase";
  if (anyDead && !sweepDue_) return "a finished routine the sweep would pass by";
  return {};
}

}  // namespace deepcast
