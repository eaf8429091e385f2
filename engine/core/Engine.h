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

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace deepcast {

class SceneManager;
class Engine;

// A piece of the engine that takes part in the frame (physics, interface,
// tweens, audio, drawing). Lower order runs first within a phase.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // The engine that made this system (set before any hook runs).
  Engine& engine() const { return *engine_; }
  virtual int order() const { return 0; }
  virtual void OnFrameBegin() {}      // before input (input polling)
  virtual void OnInput() {}           // pointer routing
  virtual void OnFixedStep(float) {}  // after FixedUpdate: physics step + trigger events
  virtual void OnUpdate(float) {}     // after Update and routines: tweens, audio
  virtual void OnLateUpdate() {}      // after LateUpdate: cameras
  virtual void OnDraw() {}            // drawing
  virtual void OnFrameEnd() {}
  virtual void OnObjectDestroyed(SceneObject&) {}
  virtual void OnSceneUnloading(Scene&) {}
  // A kept answer of this system that no longer matches the same answer worked out afresh,
  // named, or empty when every one holds (checked each frame by the validation build).
  virtual std::string StaleCache() const { return {}; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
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

  // The components and what the frame does with them; the routines and delayed calls.
  ComponentRegistry& registry() { return registry_; }
  const ComponentRegistry& registry() const { return registry_; }
  RoutineScheduler& routines() { return routines_; }
  const std::vector<Component*>& components() const { return registry_.all(); }
  // Bumped whenever a component is registered or unregistered.
  unsigned long long componentsVersion() const { return registry_.version(); }
  void RequestDestroy(Object* obj, float delay);
  // Each system in order, as the list stood when the walk began (a system made on the way waits
  // for the next walk).
  template <class Fn>
  void ForEachSystem(Fn&& fn);
  bool inFrame() const { return inFrame_; }
  // Wake-up walks (Awake/OnEnable over a tree) hold destruction back, so an object that
  // removes itself from its own Awake is freed only once the walk is over.
  void BeginActivation() { ++activationDepth_; }
  void EndActivation();
  // Works out every kept answer of the core and the systems again and names the first that no
  // longer matches (empty when all hold). A build with DEEPCAST_VALIDATE_CACHES checks it at the
  // end of every frame and stops at a stale one.
  std::string StaleCache() const;
  // Runs at the end of this frame, after deferred destroys (scene changes).
  void AtFrameEnd(std::function<void()> fn) { frameEndActions_.push_back(std::move(fn)); }

 private:
  struct DestroyEntry {
    Ref<Object> target;
    double at;
  };
  void RunFixedStep();
  void RunDestroys(bool all);
  void SortSystems();
  static size_t NextSystemSlot();
  static std::string StaleCacheOf(const SceneObject& o);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<SceneManager> sceneManager_;
  ComponentRegistry registry_;
  RoutineScheduler routines_;
  std::vector<DestroyEntry> destroys_;
  std::vector<std::function<void()>> frameEndActions_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemBySlot_;  // the systems found so far, by their type's slot
  std::vector<EngineSystem*> systemOrder_;
  double accumulator_ = 0;
  bool inFrame_ = false;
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
  sys->engine_ = this;
  T& ref = *sys;
  systems_.emplace(std::type_index(typeid(T)), std::move(sys));
  SortSystems();
  return ref;
}

template <class T>
T* Engine::FindSystem() {
  // Looked up many times a frame: by a number each type draws once, not by hashing its name.
  static const size_t slot = NextSystemSlot();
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
  return registry_.FindAll<T>(includeInactive);
}

}  // namespace deepcast
