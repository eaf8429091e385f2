#pragma once
// Named parameters and a tiny state table. Scripts fire triggers ("StartFishing", "Reload") and
// set bools and floats; every fired trigger is recorded in order so the game and its tests can see
// what was asked of the model. Optionally, states with a duration play one after another:
// a trigger with a transition from the current state (or from any state) switches to the target
// state, and onStateEnd is raised when a state's time runs out (a splash fade ending, say).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace deepcast {

class Animator : public Component {
 public:
  float speed = 1.0f;  // multiplies game time for the states

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return triggers_.contains(name); }
  const std::vector<std::string>& firedTriggers() const { return fired_; }
  void ClearFiredTriggers() { fired_.clear(); }

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;  // false when never set
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;  // 0 when never set
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  int GetInteger(const std::string& name) const;  // 0 when never set

  // duration in seconds; 0 never ends. `next` plays when it ends (empty: hold the last frame).
  // The first state added is where the animator starts.
  void AddState(const std::string& name, float duration, const std::string& next = "");
  // from "" means from any state. The trigger is used up by the switch.
  void AddTransition(const std::string& from, const std::string& trigger, const std::string& to);
  bool HasState(const std::string& name) const;
  // Starts a state from its beginning. Unknown states are logged and ignored, unless no states
  // were added at all, when the name is just remembered.
  void Play(const std::string& state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }  // seconds into the current state
  float normalizedTime() const;                   // 0..1 through a timed state, 0 for an endless one

  // Raised with the state's name when its duration runs out.
  Event<const std::string&> onStateEnd;

  // Advances the states by dt seconds (scaled by speed); Update calls it with the frame's time.
  void Advance(float dt);
  void Update() override;

 private:
  struct State {
    float duration = 0;
    std::string next;
  };
  struct Transition {
    std::string from, trigger, to;
  };
  void TakeTransitions();

  std::set<std::string> triggers_;
  std::vector<std::string> fired_;
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, State> states_;
  std::vector<Transition> transitions_;
  std::string current_;
  float stateTime_ = 0;
  bool endRaised_ = false;
};

}  // namespace deepcast
