#pragma once
// A component: behaviour or data attached to a scene object. Subclasses keep
// their tunables as public fields with defaults set at construction, refer to
// other objects through Ref<T>, and override the hooks they need.
//
// Components must be copy-constructible: Instantiate copies them field by
// field. A component that holds outside resources (a physics body, say) makes
// its copy unattached and attaches in Awake/OnEnable.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace deepcast {

class SceneObject;
class Transform;
class Collider;
class Engine;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Routines owned by this component. They stop when the object is deactivated
  // or destroyed, or by StopAllRoutines; disabling the component alone does not stop them.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls fn after `seconds` of game time, unless the component is destroyed first.
  void Invoke(std::function<void()> fn, float seconds);
  void CancelInvoke();

  // Engine hooks, in the order the engine calls them. The three frame hooks and the three
  // trigger hooks here note that the type leaves them out, and the frame's walks (and the trigger
  // deliveries) then pass the component by: an override must not call these
  // (Component::Update()) itself.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { lacksFixedUpdate_ = true; }
  virtual void Update() { lacksUpdate_ = true; }
  virtual void LateUpdate() { lacksLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) { lacksTriggerEnter_ = true; }
  virtual void OnTriggerStay(Collider&) { lacksTriggerStay_ = true; }
  virtual void OnTriggerExit(Collider&) { lacksTriggerExit_ = true; }
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}

  // Engine side.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // True once a trigger hook has been called and turned out to be this base one.
  bool lacksTriggerEnter() const { return lacksTriggerEnter_; }
  bool lacksTriggerStay() const { return lacksTriggerStay_; }
  bool lacksTriggerExit() const { return lacksTriggerExit_; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyed_ = false;
  bool startQueued_ = false;
  bool lacksFixedUpdate_ = false, lacksUpdate_ = false, lacksLateUpdate_ = false;
  bool lacksTriggerEnter_ = false, lacksTriggerStay_ = false, lacksTriggerExit_ = false;
  unsigned long long serial_ = 0;  // registration order, given by the engine
};

}  // namespace deepcast

#include "engine/core/SceneObject.h"

namespace deepcast {
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
inline Transform& Component::transform() const { return owner_->transform(); }
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}
}  // namespace deepcast
