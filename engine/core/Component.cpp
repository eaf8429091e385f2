#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace deepcast {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

const std::string& Component::name() const { return owner_->name; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || destroyed_ || !awoken_ || !owner_->activeInHierarchy() || owner_->scene().building()) return;
  if (enabled) {
    if (!enableSent_) {
      enableSent_ = true;
      OnEnable();
    }
    if (!started_ && Engine::HasCurrent()) Engine::Current().QueueStart(this);
  } else if (enableSent_) {
    enableSent_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!Engine::HasCurrent()) return {};
  return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine::HasCurrent()) Engine::Current().StopRoutine(this, handle);
}

void Component::StopAllRoutines() {
  if (Engine::HasCurrent()) Engine::Current().StopAllRoutines(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (Engine::HasCurrent()) Engine::Current().AddInvoke(this, std::move(fn), seconds);
}

void Component::CancelInvoke() {
  if (Engine::HasCurrent()) Engine::Current().CancelInvokes(this);
}

}  // namespace deepcast
