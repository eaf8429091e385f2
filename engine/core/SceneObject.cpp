/*
 * Carries an object's components through their life: attached, woken, disabled, removed. Flags on
 * the component (awoken_, enableSent_, started_, destroyed_) record which hooks have gone out, so
 * the walks here do not send one twice. Attaching wakes a component at once unless the scene is
 * building or the object is inactive, in which case SendActivation does it later. Version counters
 * are bumped on changes so that cached lookups and active states can tell they are stale.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace deepcast {
namespace {
// Pairs BeginActivation with EndActivation even when SendActivation returns early; the pairs nest
// as that walk goes down into children.
struct ActivationScope {
  explicit ActivationScope(Engine& engine) : engine(engine) { engine.BeginActivation(); }
  ~ActivationScope() { engine.EndActivation(); }
  Engine& engine;
  ActivationScope(const ActivationScope&) = delete;
  ActivationScope& operator=(const ActivationScope&) = delete;
};
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string objectName) : scene_(&scene), name(std::move(objectName)) {
  auto t = std::make_unique<Transform>();
  t->hooks_ = Component::HooksOf<Transform>();
  // Set before attaching, because working out whether the object is active climbs to the parent
  // through transform_.
  transform_ = t.get();
  AttachComponent(std::move(t), nullptr);
}

SceneObject::~SceneObject() {
  // Components go in reverse order so the Transform is last.
  while (!components_.empty()) {
    components_.pop_back();
    // Bumped after each one goes, so a GetComponent call from a later destructor is not answered
    // with a cached pointer to a freed component.
    ComponentsChanged();
  }
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c, Cloner cloner) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  ComponentsChanged();
  // Kept at the same index as in components_, which ClonerOf relies on. It is added before Awake
  // runs, since a hook that attaches another component would put the two lists out of step.
  cloners_.push_back(cloner);
  Engine& engine = scene_->engine();
  engine.registry().Register(raw);
  if (scene_->building() || !activeInHierarchy()) return raw;
  ActivationScope scope(engine);
  raw->awoken_ = true;
  raw->Awake();
  // Awake may have disabled the component, switched the object off or already led to OnEnable, so
  // the conditions are read after it.
  if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy() && !raw->enableSent_) {
    raw->enableSent_ = true;
    raw->OnEnable();
  }
  if (!raw->started_) engine.registry().QueueStart(raw);
  return raw;
}

SceneObject::Cloner SceneObject::ClonerOf(const Component& c) const {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() == &c) return cloners_[i];
  }
  return nullptr;
}

void SceneObject::RemoveComponent(Component* c) {
  if (c == transform_) {
    Log::Warning("[Engine] A Transform cannot be removed from {}", name);
    return;
  }
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  if (c->enableSent_) {
    c->enableSent_ = false;
    c->OnDisable();
  }
  if (c->awoken_ && !c->destroyed_) c->OnDestroy();
  c->destroyed_ = true;
  // From here GetComponent no longer finds the component, although it stays in the list until the
  // erase below.
  ComponentsChanged();
  Engine& engine = scene_->engine();
  engine.routines().StopAll(c);
  engine.routines().CancelInvokes(c);
  engine.registry().Unregister(c);
  size_t index = static_cast<size_t>(it - components_.begin());
  components_.erase(it);
  ComponentsChanged();
  cloners_.erase(cloners_.begin() + static_cast<long>(index));
}

SceneObject* SceneObject::ParentObject() const {
  Transform* p = transform_->parent();
  return p ? &p->sceneObject() : nullptr;
}

// The object is active when its own flag and those of its ancestors are all set. The answer is
// kept with two stamps and goes stale when either counter moves on; activity_ starts at 1 and a
// new object's stamp at 0, so its first answer is not taken from the cache.
bool SceneObject::WorkOutActive() const {
  const unsigned long long hierarchy = Transform::hierarchyVersion();
  bool active = true;
  for (const SceneObject* o = this; o; o = o->ParentObject()) {
    if (!o->activeSelf_) {
      active = false;
      break;
    }
  }
  activeCached_ = active;
  activeStamp_ = activity_;
  activeHierarchyStamp_ = hierarchy;
  return active;
}

void SceneObject::SendActivation() {
  if (!activeSelf_) return;
  Engine& engine = scene_->engine();
  ActivationScope scope(engine);
  // Components may add components or children while we walk; index loops keep that safe.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (!activeInHierarchy()) return;  // a hook deactivated us
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enableSent_ && activeInHierarchy()) {
      c->enableSent_ = true;
      c->OnEnable();
    }
    // A component that is disabled gets Awake from this walk but neither OnEnable nor a place in
    // the start queue.
    if (!c->started_ && c->enabled_) engine.registry().QueueStart(c);
  }
  for (size_t i = 0; i < transform_->children().size(); ++i) {
    SceneObject& child = transform_->children()[i]->sceneObject();
    if (child.activeSelf_) child.SendActivation();
  }
}

void SceneObject::SendDeactivation() {
  Engine& engine = scene_->engine();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enableSent_) {
      c->enableSent_ = false;
      c->OnDisable();
    }
    // Routines end with deactivation, but CancelInvokes is not called here as it is on removal.
    // awoken_ stays set, so a later activation sends OnEnable without a second Awake.
    engine.routines().StopAll(c);
  }
  for (size_t i = 0; i < transform_->children().size(); ++i) {
    SceneObject& child = transform_->children()[i]->sceneObject();
    if (child.activeSelf_) child.SendDeactivation();
  }
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  SetActiveSelf(active);
  bool now = activeInHierarchy();
  // Under an inactive parent both answers are false, so the flag changes and no hook is sent.
  if (was == now || scene_->building()) return;
  if (now) {
    SendActivation();
  } else {
    // Send to this subtree as it was: mark ourselves active for the walk.
    SetActiveSelf(true);
    SendDeactivation();
    // Bumps activity_ again, so active states cached during the walk are dropped.
    SetActiveSelf(false);
  }
}

void SceneObject::SetLayer(int layer) {
  // An unchanged layer leaves layers_ alone, so lists kept by that version stay valid. Children
  // keep their own layer.
  if (layer == layer_) return;
  layer_ = layer;
  ++layers_;
}

void SceneObject::SetActiveSelf(bool active) {
  activeSelf_ = active;
  ++activity_;
}

void SceneObject::CollectInChildren(std::vector<Component*>& out, bool includeInactive,
                                    bool (*match)(Component*)) const {
  // An inactive object ends the search for its whole subtree, since nothing below it can be
  // active. Matches come out parent first, which is why GetComponentInChildren can take the front
  // one.
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (!c->destroyed_ && match(c.get())) out.push_back(c.get());
  }
  for (Transform* t : transform_->children()) t->sceneObject().CollectInChildren(out, includeInactive, match);
}

}  // namespace deepcast
