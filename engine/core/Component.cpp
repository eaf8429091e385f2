/*
 * Handles a component's enabled state and passes its routines and delayed calls to the engine's
 * scheduler. The scheduling calls do nothing on a component without an owner, whereas name() and
 * engine() require one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace deepcast {

// The remaining members keep their defaults, so a copy starts without an owner, not awoken and not
// listed in the registry.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), hooks_(other.hooks_) {}

Component::~Component() = default;

const std::string& Component::name() const { return owner_->name; }

Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is kept even when no hook may run yet.
  if (!owner_ || destroyed_ || !awoken_ || !owner_->activeInHierarchy() || owner_->scene().building()) return;
  if (enabled) {
    // enableSent_ pairs each OnEnable with one OnDisable, and changes before the hook runs so that
    // a nested SetEnabled sees the new state.
    if (!enableSent_) {
      enableSent_ = true;
      OnEnable();
    }
    if (!started_) engine().registry().QueueStart(this);
  } else if (enableSent_) {
    enableSent_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_) return {};
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (owner_) engine().routines().Stop(this, handle);
}

void Component::StopAllRoutines() {
  if (owner_) engine().routines().StopAll(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (owner_) engine().routines().AddInvoke(this, std::move(fn), seconds);
}

void Component::CancelInvoke() {
  if (owner_) engine().routines().CancelInvokes(this);
}

}  // namespace deepcast
