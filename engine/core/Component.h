#pragma once
// A component: behaviour or data attached to a scene object. Subclasses keep
// their tunables as public fields with defaults set at construction, refer to
// other objects through Ref<T>, and override the hooks they need.
//
// Components must be copy-constructible: Instantiate copies them field by
// field. A component that holds outside resources (a physics body, say) makes
// its copy unattached and attaches in Awake/OnEnable.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace deepcast {

class SceneObject;
class Transform;
class Collider;
class Engine;
class ComponentRegistry;
class RoutineScheduler;

// The hooks the engine calls only on components whose type overrides them.
enum class ComponentHook : uint8_t {
  FixedUpdate = 1 << 0,
  Update = 1 << 1,
  LateUpdate = 1 << 2,
  TriggerEnter = 1 << 3,
  TriggerStay = 1 << 4,
  TriggerExit = 1 << 5,
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  // The engine this component's scene belongs to.
  Engine& engine() const;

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

  // Engine hooks, in the order the engine calls them. Which of the frame hooks (FixedUpdate,
  // Update, LateUpdate) and trigger hooks a type overrides is read from the type when it is
  // added (HooksOf): the frame's walks and the trigger deliveries leave out the hooks it does not.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}

  // The hooks type T overrides, worked out by the compiler: a hook T (or a base between T and
  // Component) declares is one it has, even when that override calls the base's.
  template <class T>
  static constexpr uint8_t HooksOf();

  // Engine side.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool Overrides(ComponentHook hook) const { return (hooks_ & static_cast<uint8_t>(hook)) != 0; }
  bool lacksTriggerEnter() const { return !Overrides(ComponentHook::TriggerEnter); }
  bool lacksTriggerStay() const { return !Overrides(ComponentHook::TriggerStay); }
  bool lacksTriggerExit() const { return !Overrides(ComponentHook::TriggerExit); }

  static constexpr size_t kWalkCount = 3;  // FixedUpdate, Update, LateUpdate
  static constexpr size_t kNotListed = static_cast<size_t>(-1);

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Scene;
  friend class ComponentRegistry;
  friend class RoutineScheduler;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyed_ = false;
  bool startQueued_ = false;
  // Every hook until the type is known (AddComponent sets it; a copy takes the original's).
  uint8_t hooks_ = 0xff;
  unsigned long long serial_ = 0;  // registration order, given by the registry
  // Where the registry lists this component (its list, each hook's walk, the start queue).
  size_t registryIndex_ = kNotListed;
  size_t walkIndex_[kWalkCount] = {kNotListed, kNotListed, kNotListed};
  size_t startIndex_ = kNotListed;
};

template <class T>
constexpr uint8_t Component::HooksOf() {
  static_assert(std::is_base_of_v<Component, T>, "HooksOf takes a Component type");
  uint8_t hooks = 0;
  auto note = [&hooks](bool overridden, ComponentHook hook) {
    if (overridden) hooks |= static_cast<uint8_t>(hook);
  };
  // &T::Update names Component::Update exactly when neither T nor a base below Component declares it.
  note(!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>, ComponentHook::FixedUpdate);
  note(!std::is_same_v<decltype(&T::Update), void (Component::*)()>, ComponentHook::Update);
  note(!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>, ComponentHook::LateUpdate);
  note(!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>, ComponentHook::TriggerEnter);
  note(!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>, ComponentHook::TriggerStay);
  note(!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>, ComponentHook::TriggerExit);
  return hooks;
}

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
