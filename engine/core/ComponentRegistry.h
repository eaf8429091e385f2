#pragma once
// Every live component of an engine, in registration order, and what the frame does with them:
// the queue of components waiting for Start, one walk per frame hook (FixedUpdate, Update,
// LateUpdate) holding only the components whose type overrides it, and the per-type lists
// FindObjectsOfType answers from. Removing a component is a few stores; the lists close their
// gaps once a frame (Compact).
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace deepcast {

class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c);
  void RunStarts();

  // The components of one frame hook's walk that are started, live and enabled, in registration
  // order. Components registered on the way wait for the next walk.
  template <class Fn>
  void ForEachWithHook(ComponentHook hook, Fn&& fn);
  // Closes the gaps removals left (end of frame).
  void Compact();

  // Every component, in registration order; removed ones read as null until the next Compact.
  const std::vector<Component*>& all() const { return components_; }
  // Bumped whenever a component is registered or unregistered.
  unsigned long long version() const { return version_; }

  template <class T>
  std::vector<T*> FindAll(bool includeInactive) const;
  // The first component FindAll would list for which `pred` holds, or null, without making the
  // list: asked for every frame (the main camera), where a list would be made and thrown away.
  template <class T, class Pred>
  T* FindFirst(bool includeInactive, Pred&& pred) const;

  // Names the first list that no longer matches the same list made afresh, or empty.
  std::string StaleEntry() const;

 private:
  static size_t WalkOf(ComponentHook hook);
  static size_t NextTypedSlot();

  std::vector<Component*> components_;
  // One walk per frame hook: FixedUpdate, Update, LateUpdate.
  std::vector<Component*> walks_[Component::kWalkCount];
  std::vector<Component*> pendingStarts_;
  // The components of each type FindAll was asked for (each with its cast pointer and its life,
  // so a removed one is known without being touched), in registration order: the cameras and
  // canvases are looked up many times a frame among thousands of components. A list takes in the
  // components registered after its `seen` serial when next asked for.
  struct TypedItem {
    Component* component;
    void* cast;
    std::shared_ptr<const LifeToken> life;
  };
  struct TypedComponents {
    void* (*cast)(Component*) = nullptr;  // the type's cast, null for a slot never asked for
    unsigned long long seen = 0;
    std::vector<TypedItem> items;
  };
  template <class T>
  TypedComponents& TypedUpToDate() const;       // the type's list, with the newcomers taken in
  mutable std::vector<TypedComponents> typed_;  // by the type's slot
  unsigned long long lastSerial_ = 0;           // of the last component registered
  unsigned long long version_ = 0;
  bool componentsDirty_ = false;
  bool walksDirty_ = false;
};

template <class Fn>
void ComponentRegistry::ForEachWithHook(ComponentHook hook, Fn&& fn) {
  std::vector<Component*>& walk = walks_[WalkOf(hook)];
  const size_t n = walk.size();
  for (size_t i = 0; i < n && i < walk.size(); ++i) {
    Component* c = walk[i];
    if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) fn(c);
  }
}

template <class T>
ComponentRegistry::TypedComponents& ComponentRegistry::TypedUpToDate() const {
  static const size_t slot = NextTypedSlot();
  if (typed_.size() <= slot) typed_.resize(slot + 1);
  TypedComponents& typed = typed_[slot];
  if (!typed.cast) {
    typed.cast = [](Component* c) -> void* {
      T* t = dynamic_cast<T*>(c);
      return t ? static_cast<void*>(t) : nullptr;
    };
  }
  if (typed.seen != lastSerial_) {
    // The newcomers are at the end of the list.
    size_t i = components_.size();
    while (i > 0 && (!components_[i - 1] || components_[i - 1]->serial_ > typed.seen)) --i;
    for (; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (!c || c->serial_ <= typed.seen) continue;
      if (auto* t = dynamic_cast<T*>(c)) typed.items.push_back({c, static_cast<void*>(t), c->life()});
    }
    typed.seen = lastSerial_;
  }
  return typed;
}

template <class T>
std::vector<T*> ComponentRegistry::FindAll(bool includeInactive) const {
  // The same walk as FindFirst, taking in every match rather than stopping at one.
  std::vector<T*> out;
  FindFirst<T>(includeInactive, [&out](T* t) {
    out.push_back(t);
    return false;
  });
  return out;
}

template <class T, class Pred>
T* ComponentRegistry::FindFirst(bool includeInactive, Pred&& pred) const {
  TypedComponents& typed = TypedUpToDate<T>();
  T* found = nullptr;
  bool gone = false;
  for (const TypedItem& item : typed.items) {
    if (!item.life->alive) {
      gone = true;
      continue;
    }
    const Component* c = item.component;
    if (c->destroyed_) continue;
    if (!includeInactive && !c->isActiveAndEnabled()) continue;
    if (pred(static_cast<T*>(item.cast))) {
      found = static_cast<T*>(item.cast);
      break;
    }
  }
  if (gone) std::erase_if(typed.items, [](const TypedItem& item) { return !item.life->alive; });
  return found;
}

}  // namespace deepcast
