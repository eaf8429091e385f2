#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace deepcast {
namespace {
Engine* gCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-6;
constexpr double kMaxStepTime = 0.333;
}  // namespace

struct Engine::RoutineEntry {
  long long id;
  Component* owner;
  Ref<Component> ownerRef;
  Routine::Handle root;
  Routine::Handle current;
  bool dead = false;
  bool running = false;
  // What `current` waits for, copied out when it last stopped: the wait only changes while the
  // routine runs, and the phases that cannot wake it then pass it by without touching its frame.
  WaitKind wait = WaitKind::None;

  void DestroyChain() {
    for (Routine::Handle h = current; h;) {
      Routine::Handle parent = h.promise().parent;
      h.destroy();
      h = parent;
    }
    current = root = {};
  }
};

struct Engine::InvokeEntry {
  Ref<Component> owner;
  Component* ownerRaw;
  double at;
  std::function<void()> fn;
  bool dead = false;
};

Engine::Engine() {
  if (gCurrent) Log::Warning("[Engine] A second engine replaces the current one");
  gCurrent = this;
  Time::Reset();
  Random::InitState(0x5eed);
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(*this, "Scene");
  sceneManager_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Emptied while still in place: components going away may reach the scene (a trigger exit
  // that spawns a splash, say), which must not find it half-destroyed.
  if (active_) active_->DestroyAll();
  if (persistent_) persistent_->DestroyAll();
  active_.reset();
  persistent_.reset();
  for (auto& r : routines_) r->DestroyChain();
  routines_.clear();
  systemOrder_.clear();
  systemBySlot_.clear();
  systems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!gCurrent) {
    // There is no engine to hand back, so even a release build cannot go on.
    ProgrammerError("[Engine] Engine::Current() was called with no engine");
    std::abort();
  }
  return *gCurrent;
}
bool Engine::HasCurrent() { return gCurrent != nullptr; }

Scene& Engine::ResetActiveScene(std::string name, int buildIndex) {
  SwapActiveScene(std::make_unique<Scene>(*this, std::move(name), buildIndex));
  return *active_;
}

void Engine::SwapActiveScene(std::unique_ptr<Scene> next) {
  if (active_) {
    ForEachSystem([this](EngineSystem& s) { s.OnSceneUnloading(*active_); });
    active_->DestroyAll();
  }
  active_ = std::move(next);
}

void Engine::SortSystems() {
  systemOrder_.clear();
  for (auto& [k, s] : systems_) systemOrder_.push_back(s.get());
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

namespace {
std::vector<const std::type_info*>& TypesWithoutFrameHooks() {
  // A plain transform has no frame hooks; a scene holds one per object, so leaving them out of
  // the frame's walks roughly halves them.
  static std::vector<const std::type_info*> types{&typeid(Transform)};
  return types;
}

bool HasFrameHooks(const Component& c) {
  const std::type_info& type = typeid(c);
  for (const std::type_info* t : TypesWithoutFrameHooks()) {
    if (*t == type) return false;
  }
  return true;
}
}  // namespace

void Engine::DeclareWithoutFrameHooks(const std::type_info& type) { TypesWithoutFrameHooks().push_back(&type); }

size_t Engine::NextTypedSlot() {
  static size_t next = 0;
  return next++;
}

void Engine::Register(Component* c) {
  c->serial_ = ++lastSerial_;
  ++componentsVersion_;
  components_.push_back(c);
  if (HasFrameHooks(*c)) {
    fixedWalk_.push_back(c);
    updateWalk_.push_back(c);
    lateWalk_.push_back(c);
  }
}

void Engine::Unregister(Component* c) {
  ++componentsVersion_;
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) {
    *it = nullptr;
    componentsDirty_ = true;
  }
  for (std::vector<Component*>* walk : {&fixedWalk_, &updateWalk_, &lateWalk_}) {
    if (auto f = std::find(walk->begin(), walk->end(), c); f != walk->end()) {
      *f = nullptr;
      walksDirty_ = true;
    }
  }
  for (TypedComponents& typed : typed_) {
    std::erase_if(typed.items, [c](const std::pair<Component*, void*>& item) { return item.first == c; });
  }
  std::replace(pendingStarts_.begin(), pendingStarts_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::QueueStart(Component* c) {
  if (c->startQueued_ || c->started_) return;
  c->startQueued_ = true;
  pendingStarts_.push_back(c);
}

void Engine::RunStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

template <class Fn>
void Engine::ForEachLive(std::vector<Component*>& walk, bool Component::*lacksHook, Fn&& fn) {
  // Components added on the way wait for the next walk. One that has shown it leaves this hook
  // out is dropped here, before it is touched: after its call it may already be gone.
  size_t n = walk.size();
  for (size_t i = 0; i < n && i < walk.size(); ++i) {
    Component* c = walk[i];
    if (!c) continue;
    if (c->*lacksHook) {
      walk[i] = nullptr;
      walksDirty_ = true;
      continue;
    }
    if (c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) fn(c);
  }
}

void Engine::Tick(float dt) {
  if (dt < 0) dt = 0;
  inFrame_ = true;
  Time::State& t = Time::state();
  t.frameCount++;
  t.unscaledDeltaTime = dt;
  t.deltaTime = dt * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += dt;
  t.realtime += dt;

  // 1. Start.
  RunStarts();
  // 2. Input.
  ForEachSystem([](EngineSystem& s) { s.OnFrameBegin(); });
  ForEachSystem([](EngineSystem& s) { s.OnInput(); });
  // 3. Fixed steps, catching the fixed clock up with game time.
  accumulator_ += std::min<double>(t.deltaTime, kMaxStepTime);
  while (accumulator_ + kTimeEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
    accumulator_ -= t.fixedDeltaTime;
    RunFixedStep();
  }
  // 4. Update, routines, delayed calls, system updates, LateUpdate.
  RunStarts();
  ForEachLive(updateWalk_, &Component::lacksUpdate_, [](Component* c) { c->Update(); });
  ResumeRoutines(WaitKind::Seconds);
  RunInvokes();
  ForEachSystem([&](EngineSystem& s) { s.OnUpdate(t.deltaTime); });
  ForEachLive(lateWalk_, &Component::lacksLateUpdate_, [](Component* c) { c->LateUpdate(); });
  ForEachSystem([](EngineSystem& s) { s.OnLateUpdate(); });
  // 5. Destroys, scene changes, drawing, end of frame.
  RunDestroys(false);
  auto actions = std::move(frameEndActions_);
  frameEndActions_.clear();
  for (auto& a : actions) a();
  sceneManager_->Advance();
  ForEachSystem([](EngineSystem& s) { s.OnDraw(); });
  ResumeRoutines(WaitKind::EndOfFrame);
  ForEachSystem([](EngineSystem& s) { s.OnFrameEnd(); });
  if (componentsDirty_) {
    std::erase(components_, nullptr);
    componentsDirty_ = false;
  }
  if (walksDirty_) {
    std::erase(fixedWalk_, nullptr);
    std::erase(updateWalk_, nullptr);
    std::erase(lateWalk_, nullptr);
    walksDirty_ = false;
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead && !r->running; });
  inFrame_ = false;
}

void Engine::RunFixedStep() {
  Time::State& t = Time::state();
  t.fixedTime += t.fixedDeltaTime;
  t.inFixedStep = true;
  RunStarts();
  ForEachLive(fixedWalk_, &Component::lacksFixedUpdate_, [](Component* c) { c->FixedUpdate(); });
  ForEachSystem([&](EngineSystem& s) { s.OnFixedStep(t.fixedDeltaTime); });
  ResumeRoutines(WaitKind::FixedUpdate);
  t.inFixedStep = false;
}

void Engine::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Tick(dt);
}

void Engine::RunSeconds(float seconds, float dt) {
  int frames = static_cast<int>(seconds / dt + 0.5f);
  RunFrames(frames, dt);
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
  if (!r.valid()) return {};
  if (!owner || owner->destroyed_ || !owner->sceneObject().activeInHierarchy()) {
    Log::Warning("[Engine] A routine could not start because {} is inactive",
                 owner ? owner->sceneObject().name : std::string("its object"));
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutineId_++;
  e->owner = owner;
  e->ownerRef = owner;
  e->root = e->current = r.Release();
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  StepRoutine(*raw);
  return RoutineHandle{raw->id};
}

void Engine::StepRoutine(RoutineEntry& e) {
  e.running = true;
  while (e.current && !e.dead) {
    Routine::Handle h = e.current;
    h.promise().wait = WaitKind::None;
    h.resume();
    if (e.dead) break;
    auto& p = h.promise();
    if (p.finished) {
      Routine::Handle parent = p.parent;
      h.destroy();
      if (h == e.root) e.root = {};
      e.current = parent;
      if (parent) parent.promise().child = {};
      if (!parent) {
        e.dead = true;
        break;
      }
      continue;  // the awaiting parent goes on at once
    }
    if (p.wait == WaitKind::Child && p.child) {
      e.current = p.child;  // a nested routine runs at once up to its first wait
      continue;
    }
    break;
  }
  e.running = false;
  if (e.dead) e.DestroyChain();
  e.wait = e.current ? e.current.promise().wait : WaitKind::None;
}

bool Engine::ReadyToResume(RoutineEntry& e, WaitKind phase) {
  auto& p = e.current.promise();
  const Time::State& t = Time::state();
  switch (p.wait) {
    case WaitKind::Seconds: return phase == WaitKind::Seconds && t.time + kTimeEpsilon >= p.resumeAt;
    case WaitKind::Realtime: return phase == WaitKind::Seconds && t.realtime + kTimeEpsilon >= p.resumeAt;
    case WaitKind::NextFrame: return phase == WaitKind::Seconds && t.frameCount > p.frame;
    case WaitKind::Until: return phase == WaitKind::Seconds && (!p.until || p.until());
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
    case WaitKind::FixedUpdate: return phase == WaitKind::FixedUpdate;
    case WaitKind::None: return phase == WaitKind::Seconds;
    case WaitKind::Child: return false;
  }
  return false;
}

void Engine::ResumeRoutines(WaitKind phase) {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.dead || e.running || !e.current) continue;
    if (!e.ownerRef) {
      e.dead = true;
      e.DestroyChain();
      continue;
    }
    if (phase == WaitKind::Seconds) {
      if (e.wait == WaitKind::EndOfFrame || e.wait == WaitKind::FixedUpdate || e.wait == WaitKind::Child) continue;
    } else if (e.wait != phase) {
      continue;
    }
    if (ReadyToResume(e, phase)) StepRoutine(e);
  }
}

void Engine::StopRoutine(Component* owner, RoutineHandle h) {
  for (auto& e : routines_) {
    if (e->owner == owner && e->id == h.id && !e->dead) {
      e->dead = true;
      if (!e->running) e->DestroyChain();
    }
  }
}

void Engine::StopAllRoutines(Component* owner) {
  for (auto& e : routines_) {
    if (e->owner == owner && !e->dead) {
      e->dead = true;
      if (!e->running) e->DestroyChain();
    }
  }
}

// ---- delayed calls ----

void Engine::AddInvoke(Component* owner, std::function<void()> fn, float seconds) {
  invokes_.push_back({Ref<Component>(owner), owner, Time::timeAsDouble() + seconds, std::move(fn)});
}

void Engine::CancelInvokes(Component* owner) {
  for (auto& i : invokes_) {
    if (i.ownerRaw == owner) i.dead = true;
  }
}

void Engine::RunInvokes() {
  double now = Time::state().time;
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].dead || now + kTimeEpsilon < invokes_[i].at) continue;
    invokes_[i].dead = true;
    if (!invokes_[i].owner) continue;
    auto fn = std::move(invokes_[i].fn);
    fn();
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

// ---- destruction ----

void Engine::RequestDestroy(Object* obj, float delay) {
  if (!obj) return;
  if (auto* so = dynamic_cast<SceneObject*>(obj); so && delay <= 0) so->destroyRequested_ = true;
  destroys_.push_back({Ref<Object>(obj), Time::state().time + std::max(0.f, delay)});
  if (!inFrame_ && activationDepth_ == 0 && delay <= 0) RunDestroys(false);
}

void Engine::EndActivation() {
  if (--activationDepth_ == 0 && !inFrame_) RunDestroys(false);
}

void Engine::RunDestroys(bool all) {
  double now = Time::state().time;
  for (size_t i = 0; i < destroys_.size(); ++i) {
    DestroyEntry& d = destroys_[i];
    if (!all && now + kTimeEpsilon < d.at) continue;
    Object* target = d.target.get();
    d.target.Reset();
    if (!target) continue;
    if (auto* so = dynamic_cast<SceneObject*>(target)) {
      so->scene().DestroyNow(so);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
      c->sceneObject().RemoveComponent(c);
    }
  }
  std::erase_if(destroys_, [](const DestroyEntry& d) { return !d.target; });
}

// ---- pause and focus ----

void Engine::SetApplicationPaused(bool paused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && !c->destroyed_ && c->sceneObject().activeInHierarchy()) c->OnApplicationPause(paused);
  }
}

void Engine::SetApplicationFocus(bool focused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && !c->destroyed_ && c->sceneObject().activeInHierarchy()) c->OnApplicationFocus(focused);
  }
}

SceneObject* Engine::FindObject(std::string_view name) const {
  if (auto* o = active_->Find(name)) return o;
  return persistent_->Find(name);
}

// ---- free helpers ----

void Destroy(Object* obj, float delaySeconds) {
  if (obj && Engine::HasCurrent()) Engine::Current().RequestDestroy(obj, delaySeconds);
}

void DontDestroyOnLoad(SceneObject* obj) {
  if (!obj || !Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  obj->transform().SetParent(nullptr, true);
  if (&obj->scene() == &e.persistentScene()) return;
  std::vector<SceneObject*> subtree{obj};
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->sceneObject());
  }
  Scene& from = obj->scene();
  for (SceneObject* o : subtree) {
    auto owned = from.Release(o);
    if (owned) e.persistentScene().Adopt(std::move(owned));
  }
}

}  // namespace deepcast
