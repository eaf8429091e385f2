#pragma once
// A scene object: name, tag, layer, active flag, one Transform and an ordered
// list of components. Created and destroyed through its Scene.
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace deepcast {

class Component;
class Transform;
class Scene;

class SceneObject : public Object {
  // What the frame's walks read of every object (its transform, whether it is active, its layer,
  // its component version) comes first, next to the object's own header, so that a walk over a
  // sea of fish loads one cache line of each object rather than two.
  Transform* transform_ = nullptr;
  mutable unsigned long long activeStamp_ = 0, activeHierarchyStamp_ = ~0ull;  // of activeCached_
  bool activeSelf_ = true;
  mutable bool activeCached_ = false;  // activeInHierarchy() as of the two stamps
  bool destroyRequested_ = false;
  bool inScene_ = true;
  int layer_ = 0;
  unsigned long long componentsVersion_ = 1;
  Scene* scene_;

 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  // The layer the object's colliders and drawing are filtered by. Changing it bumps
  // layersVersion(), so the physics world's per-mask collider lists see it at once.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Bumped whenever any object anywhere changes layer.
  static unsigned long long layersVersion() { return layers_; }
  // Bumped whenever a component joins or leaves this object or is marked destroyed.
  unsigned long long componentsVersion() const { return componentsVersion_; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  bool destroyRequested() const { return destroyRequested_; }
  // Bumped whenever any object anywhere is switched on or off.
  static unsigned long long activityVersion() { return activity_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Engine side.
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  Component* AttachComponent(std::unique_ptr<Component> c, Cloner cloner);
  Cloner ClonerOf(const Component& c) const;
  void RemoveComponent(Component* c);  // immediate; used by the scene's deferred destroy
  SceneObject* ParentObject() const;
  // Awake/OnEnable for components of this subtree that are now active (after a
  // build, an activation or a copy); OnDisable for those going inactive.
  void SendActivation();
  void SendDeactivation();

 private:
  friend class Scene;
  friend class Engine;
  template <class T>
  static std::unique_ptr<Component> CloneAs(const Component& c);
  void CollectInChildren(std::vector<Component*>& out, bool includeInactive, bool (*match)(Component*)) const;

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Cloner> cloners_;
  void SetActiveSelf(bool active);
  void ComponentsChanged() { ++componentsVersion_; }
  // The last few GetComponent answers (misses too), good while no component has joined, left or
  // been marked destroyed: interface layout asks each object for its canvas many times a frame.
  struct FoundComponent {
    const void* type = nullptr;  // &typeid(T)
    void* component = nullptr;   // the T*, or null for none
    unsigned long long version = 0;
#ifdef DEEPCAST_VALIDATE_CACHES
    void* (*fresh)(const SceneObject&) = nullptr;  // the answer worked out again, for the check
#endif
  };
  template <class T>
  T* FirstComponent() const;
  mutable std::array<FoundComponent, 4> found_{};
  mutable unsigned nextFound_ = 0;
  // Bumped whenever any object's own active flag changes: every kept activeInHierarchy is stale.
  static inline unsigned long long activity_ = 1;
  bool WorkOutActive() const;
  static inline unsigned long long layers_ = 1;
};

}  // namespace deepcast

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace deepcast {

template <class T>
std::unique_ptr<Component> SceneObject::CloneAs(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(c));
  } else {
    return nullptr;
  }
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  static constexpr uint8_t kHooks = Component::HooksOf<T>();
  c->hooks_ = kHooks;
  T* raw = c.get();
  AttachComponent(std::move(c), &SceneObject::CloneAs<T>);
  return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
  const void* type = &typeid(T);
  for (const FoundComponent& f : found_) {
    if (f.type == type && f.version == componentsVersion_) return static_cast<T*>(f.component);
  }
  T* result = FirstComponent<T>();
  FoundComponent& kept = found_[nextFound_++ % found_.size()];
  kept = {type, static_cast<void*>(result), componentsVersion_};
#ifdef DEEPCAST_VALIDATE_CACHES
  kept.fresh = [](const SceneObject& o) -> void* { return o.FirstComponent<T>(); };
#endif
  return result;
}

template <class T>
T* SceneObject::FirstComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<Component*> found;
  CollectInChildren(found, includeInactive, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Component*> found;
  CollectInChildren(found, includeInactive, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->ParentObject()) {
    if (auto* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace deepcast
