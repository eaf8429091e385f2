/*
 * Runs the state table on game time. SetTrigger only stores a request; the next Advance takes at
 * most one matching transition, then adds the scaled time to the current state. When that state's
 * time runs out, its successor starts and onStateEnd is raised.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace deepcast {

void Animator::SetTrigger(const std::string& name) {
  triggers_.insert(name);
  // The log keeps repeats and outlives the trigger being used up or reset; only ClearFiredTriggers
  // empties it.
  fired_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::AddState(const std::string& name, float duration, const std::string& next) {
  states_[name] = {Mathf::Max(0.0f, duration), next};
  if (current_.empty()) Play(name);
}

void Animator::AddTransition(const std::string& from, const std::string& trigger, const std::string& to) {
  transitions_.push_back({from, trigger, to});
}

bool Animator::HasState(const std::string& name) const { return states_.contains(name); }

void Animator::Play(const std::string& state) {
  if (!states_.empty() && !HasState(state)) {
    Log::Warning("[Animator] {}: no state named {}", name(), state);
    return;
  }
  current_ = state;
  stateTime_ = 0;
  endRaised_ = false;
}

float Animator::normalizedTime() const {
  auto it = states_.find(current_);
  if (it == states_.end() || it->second.duration <= 0) return 0.0f;
  return Mathf::Clamp01(stateTime_ / it->second.duration);
}

void Animator::TakeTransitions() {
  for (const Transition& t : transitions_) {
    // Transitions are tried in the order they were added, so an early any-state one beats a later
    // specific one. A trigger that matches nothing stays set for a later state.
    if ((t.from.empty() || t.from == current_) && IsTriggerSet(t.trigger) && HasState(t.to)) {
      triggers_.erase(t.trigger);
      Play(t.to);
      return;
    }
  }
}

void Animator::Advance(float dt) {
  TakeTransitions();
  auto it = states_.find(current_);
  if (it == states_.end()) return;
  stateTime_ += dt * speed;
  const State& s = it->second;
  // endRaised_ keeps a finished state without a successor from raising its end every frame.
  if (s.duration <= 0 || endRaised_ || stateTime_ < s.duration) return;
  endRaised_ = true;
  // Copied because Play overwrites current_. Playing first lets a listener see the new state, and
  // a Play of its own has the last word.
  const std::string ended = current_;
  if (!s.next.empty()) Play(s.next);
  onStateEnd.Invoke(ended);
}

void Animator::Update() { Advance(Time::deltaTime()); }

}  // namespace deepcast
