#pragma once
// The frame loop. One thread; each Tick(dt) is one frame:
//   1. Start for components enabled since the last frame;
//   2. input events, then pointer routing by the interface system;
//   3. fixed steps of Time::fixedDeltaTime while the accumulator allows (at most
//      0.333 s a frame): FixedUpdate, then the systems' fixed step (physics and
//      its trigger callbacks), then WaitForFixedUpdate routines;
//   4. Update; routines whose wait has elapsed; delayed calls; system updates
//      (tweens); LateUpdate;
//   5. deferred destroys and scene changes; drawing; end-of-frame routines.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace deepcast {

class SceneManager;

// A piece of the engine that takes part in the frame (physics, interface,
// tweens, audio, drawing). Lower order runs first within a phase.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void OnFrameBegin() {}         // before input (input polling)
  virtual void OnInput() {}              // pointer routing
  virtual void OnFixedStep(float) {}     // after FixedUpdate: physics step + trigger events
  virtual void OnUpdate(float) {}        // after Update and routines: tweens, audio
  virtual void OnLateUpdate() {}         // after LateUpdate: cameras
  virtual void OnDraw() {}               // drawing
  virtual void OnFrameEnd() {}
  virtual void OnObjectDestroyed(SceneObject&) {}
  virtual void OnSceneUnloading(Scene&) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // One frame of dt seconds of real time (scaled by Time::timeScale for game time).
  void Tick(float dt);
  void RunFrames(int frames, float dt = 1.0f / 60.0f);
  void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  SceneManager& sceneManager() { return *sceneManager_; }
  // Makes a fresh empty active scene (the old one is destroyed now).
  Scene& ResetActiveScene(std::string name = "Scene", int buildIndex = -1);
  void SwapActiveScene(std::unique_ptr<Scene> next);  // used by the scene manager

  // Systems are owned by the engine and created on first use.
  template <class T>
  T& System();
  template <class T>
  T* FindSystem();

  // Pause and focus, delivered to every live component.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);

  // Finds an object by name in the active scene, then the persistent one.
  SceneObject* FindObject(std::string_view name) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  // Component registry (engine side).
  // A component type (that exact type, not its subclasses) overriding none of FixedUpdate, Update
  // and LateUpdate: the frame's walks leave its components out. Plain transforms are one already.
  static void DeclareWithoutFrameHooks(const std::type_info& type);
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueStart(Component* c);
  void RequestDestroy(Object* obj, float delay);
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(Component* owner, RoutineHandle h);
  void StopAllRoutines(Component* owner);
  void AddInvoke(Component* owner, std::function<void()> fn, float seconds);
  void CancelInvokes(Component* owner);
  const std::vector<Component*>& components() const { return components_; }
  // Bumped whenever a component is registered or unregistered.
  unsigned long long componentsVersion() const { return componentsVersion_; }
  // Each system in order, as the list stood when the walk began (a system made on the way waits
  // for the next walk).
  template <class Fn>
  void ForEachSystem(Fn&& fn);
  bool inFrame() const { return inFrame_; }
  // Wake-up walks (Awake/OnEnable over a tree) hold destruction back, so an object that
  // removes itself from its own Awake is freed only once the walk is over.
  void BeginActivation() { ++activationDepth_; }
  void EndActivation();
  // Runs at the end of this frame, after deferred destroys (scene changes).
  void AtFrameEnd(std::function<void()> fn) { frameEndActions_.push_back(std::move(fn)); }

 private:
  struct RoutineEntry;
  struct InvokeEntry;
  struct DestroyEntry {
    Ref<Object> target;
    double at;
  };
  void RunStarts();
  void RunFixedStep();
  void ResumeRoutines(WaitKind phase);
  bool ReadyToResume(RoutineEntry& e, WaitKind phase);
  void StepRoutine(RoutineEntry& e);
  void RunInvokes();
  void RunDestroys(bool all);
  void SortSystems();
  template <class Fn>
  void ForEachLive(std::vector<Component*>& walk, bool Component::*lacksHook, Fn&& fn);
  static size_t NextTypedSlot();

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<SceneManager> sceneManager_;
  std::vector<Component*> components_;
  // The components each frame hook is called on, in registration order: all but the types
  // declared without frame hooks at first, less each component found to leave that hook out.
  std::vector<Component*> fixedWalk_, updateWalk_, lateWalk_;
  std::vector<Component*> pendingStarts_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<InvokeEntry> invokes_;
  std::vector<DestroyEntry> destroys_;
  std::vector<std::function<void()>> frameEndActions_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemBySlot_;  // the systems found so far, by their type's slot
  // The components of each type FindObjectsOfType was asked for (each with its cast pointer), in
  // registration order: the cameras and canvases are looked up many times a frame among thousands
  // of components. A list takes in the components registered after its `seen` serial when next
  // asked for, and loses a component when it is unregistered.
  struct TypedComponents {
    unsigned long long seen = 0;
    std::vector<std::pair<Component*, void*>> items;
  };
  mutable std::vector<TypedComponents> typed_;  // by the type's slot
  unsigned long long lastSerial_ = 0;           // of the last component registered
  unsigned long long componentsVersion_ = 0;
  std::vector<EngineSystem*> systemOrder_;
  double accumulator_ = 0;
  long long nextRoutineId_ = 1;
  bool inFrame_ = false;
  bool componentsDirty_ = false;
  bool walksDirty_ = false;
  int activationDepth_ = 0;
};

// Free helpers, as scripts use them.
void Destroy(Object* obj, float delaySeconds = 0);
inline void Destroy(Object& obj, float delaySeconds = 0) { Destroy(&obj, delaySeconds); }
void DontDestroyOnLoad(SceneObject* obj);
// Copies an object tree into the active scene (or under `parent`). Refs that
// point inside the copied tree are moved onto the copies; others are kept.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& originalComponent, Transform* parent = nullptr) {
  SceneObject* copy = Instantiate(originalComponent.sceneObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

template <class T>
T& Engine::System() {
  if (T* known = FindSystem<T>()) return *known;
  auto sys = std::make_unique<T>();
  T& ref = *sys;
  systems_.emplace(std::type_index(typeid(T)), std::move(sys));
  SortSystems();
  return ref;
}

template <class T>
T* Engine::FindSystem() {
  // Looked up many times a frame: by a number each type draws once, not by hashing its name.
  static const size_t slot = NextTypedSlot();
  if (slot < systemBySlot_.size() && systemBySlot_[slot]) return static_cast<T*>(systemBySlot_[slot]);
  auto it = systems_.find(std::type_index(typeid(T)));
  if (it == systems_.end()) return nullptr;
  if (systemBySlot_.size() <= slot) systemBySlot_.resize(slot + 1, nullptr);
  systemBySlot_[slot] = it->second.get();
  return static_cast<T*>(it->second.get());
}

template <class Fn>
void Engine::ForEachSystem(Fn&& fn) {
  // A snapshot on the stack: hooks may add systems, and walks nest (a scene change inside one).
  constexpr size_t kInline = 32;
  const size_t n = systemOrder_.size();
  if (n > kInline) {
    const std::vector<EngineSystem*> snapshot = systemOrder_;
    for (EngineSystem* s : snapshot) fn(*s);
    return;
  }
  EngineSystem* snapshot[kInline];
  std::copy(systemOrder_.begin(), systemOrder_.end(), snapshot);
  for (size_t i = 0; i < n; ++i) fn(*snapshot[i]);
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  static const size_t slot = NextTypedSlot();
  if (typed_.size() <= slot) typed_.resize(slot + 1);
  TypedComponents& typed = typed_[slot];
  if (typed.seen != lastSerial_) {
    // The newcomers are at the end of the list.
    size_t i = components_.size();
    while (i > 0 && (!components_[i - 1] || components_[i - 1]->serial_ > typed.seen)) --i;
    for (; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (!c || c->serial_ <= typed.seen) continue;
      if (auto* t = dynamic_cast<T*>(c)) typed.items.emplace_back(c, static_cast<void*>(t));
    }
    typed.seen = lastSerial_;
  }
  std::vector<T*> out;
  for (const auto& [c, t] : typed.items) {
    if (c->destroyed_) continue;
    if (!includeInactive && !c->isActiveAndEnabled()) continue;
    out.push_back(static_cast<T*>(t));
  }
  return out;
}

}  // namespace deepcast
