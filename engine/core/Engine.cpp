/*
 * Runs the frame, and the scene changes and destruction around it. Tick moves the clocks on, then
 * drives the registry, the systems and the routine scheduler in a fixed order. Destroy requests
 * are queued: those made in a frame wait for RunDestroys near its end, those made in a wake-up
 * walk outside a frame wait for the walk to close, and otherwise one with no delay is carried out
 * at once. Time is shared state that Tick writes and the later steps read, and the latest engine
 * made is the current one.
 */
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
// Slack for rounding when clock times are compared, so a step or a delayed destroy due now is not
// put off a frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kMaxStepTime = 0.333;
}  // namespace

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
  routines_.Clear();
  systemOrder_.clear();
  systemBySlot_.clear();
  systems_.clear();
  // An older engine being destroyed must not clear the pointer of the one that replaced it.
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
    // Systems hear of the unload while the scene still has its objects, and the old scene stays
    // active until it has been emptied.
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

size_t Engine::NextSystemSlot() {
  static size_t next = 0;
  return next++;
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
  registry_.RunStarts();
  // 2. Input.
  ForEachSystem([](EngineSystem& s) { s.OnFrameBegin(); });
  ForEachSystem([](EngineSystem& s) { s.OnInput(); });
  // 3. Fixed steps, catching the fixed clock up with game time.
  accumulator_ += std::min<double>(t.deltaTime, kMaxStepTime);
  // With a fixed step of 0.02, a frame of 1 s at normal scale adds 0.333, which gives 16 steps and
  // leaves about 0.013 for later frames. A step of zero or less would never use up the
  // accumulator, hence the second test.
  while (accumulator_ + kTimeEpsilon >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
    accumulator_ -= t.fixedDeltaTime;
    RunFixedStep();
  }
  // 4. Update, routines, delayed calls, system updates, LateUpdate.
  registry_.RunStarts();
  registry_.ForEachWithHook(ComponentHook::Update, [](Component* c) { c->Update(); });
  routines_.Resume(WaitKind::Seconds);
  routines_.RunInvokes();
  ForEachSystem([&](EngineSystem& s) { s.OnUpdate(t.deltaTime); });
  registry_.ForEachWithHook(ComponentHook::LateUpdate, [](Component* c) { c->LateUpdate(); });
  ForEachSystem([](EngineSystem& s) { s.OnLateUpdate(); });
  // 5. Destroys, scene changes, drawing, end of frame.
  RunDestroys(false);
  // Moved out first, so an action that calls AtFrameEnd queues for the next frame instead of
  // growing the list being walked.
  auto actions = std::move(frameEndActions_);
  frameEndActions_.clear();
  for (auto& a : actions) a();
  sceneManager_->Advance();
  ForEachSystem([](EngineSystem& s) { s.OnDraw(); });
  routines_.Resume(WaitKind::EndOfFrame);
  ForEachSystem([](EngineSystem& s) { s.OnFrameEnd(); });
  // Left until the frame's walks are over, because closing gaps moves entries that those walks
  // reach by index.
  registry_.Compact();
  routines_.Sweep();
  inFrame_ = false;
}

void Engine::RunFixedStep() {
  Time::State& t = Time::state();
  t.fixedTime += t.fixedDeltaTime;
  t.inFixedStep = true;
  registry_.RunStarts();
  registry_.ForEachWithHook(ComponentHook::FixedUpdate, [](Component* c) { c->FixedUpdate(); });
  ForEachSystem([&](EngineSystem& s) { s.OnFixedStep(t.fixedDeltaTime); });
  routines_.Resume(WaitKind::FixedUpdate);
  t.inFixedStep = false;
}

void Engine::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Tick(dt);
}

void Engine::RunSeconds(float seconds, float dt) {
  // Rounds to the nearest frame: 0.1 s at 0.03 s a frame is 3.33, so 3 frames run.
  int frames = static_cast<int>(seconds / dt + 0.5f);
  RunFrames(frames, dt);
}

// ---- destruction ----

void Engine::RequestDestroy(Object* obj, float delay) {
  if (!obj) return;
  if (auto* so = dynamic_cast<SceneObject*>(obj); so && delay <= 0) so->destroyRequested_ = true;
  // The due time is in scaled game time: a delay of 2 at time 10 falls due at 12, and a time scale
  // of zero holds it back.
  destroys_.push_back({Ref<Object>(obj), Time::state().time + std::max(0.f, delay)});
  if (!inFrame_ && activationDepth_ == 0 && delay <= 0) RunDestroys(false);
}

void Engine::EndActivation() {
  if (--activationDepth_ == 0 && !inFrame_) RunDestroys(false);
}

void Engine::RunDestroys(bool all) {
  double now = Time::state().time;
  // Destroying one target can queue others, so the loop goes by index and reads the size again.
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
  const std::vector<Component*>& all = registry_.all();
  // Components registered by a callback lie past n and are not called.
  size_t n = all.size();
  for (size_t i = 0; i < n && i < all.size(); ++i) {
    Component* c = all[i];
    if (c && c->awoken_ && !c->destroyed_ && c->sceneObject().activeInHierarchy()) c->OnApplicationPause(paused);
  }
}

void Engine::SetApplicationFocus(bool focused) {
  const std::vector<Component*>& all = registry_.all();
  size_t n = all.size();
  for (size_t i = 0; i < n && i < all.size(); ++i) {
    Component* c = all[i];
    if (c && c->awoken_ && !c->destroyed_ && c->sceneObject().activeInHierarchy()) c->OnApplicationFocus(focused);
  }
}

SceneObject* Engine::FindObject(std::string_view name) const {
  if (auto* o = active_->Find(name)) return o;
  return persistent_->Find(name);
}

// ---- free helpers ----

namespace {
// The scene an object lives in, through which it reaches its engine.
Scene* SceneOf(Object* obj) {
  if (auto* so = dynamic_cast<SceneObject*>(obj)) return &so->scene();
  if (auto* c = dynamic_cast<Component*>(obj)) return &c->sceneObject().scene();
  return nullptr;
}
}  // namespace

void Destroy(Object* obj, float delaySeconds) {
  if (Scene* scene = obj ? SceneOf(obj) : nullptr) scene->engine().RequestDestroy(obj, delaySeconds);
}

void DontDestroyOnLoad(SceneObject* obj) {
  if (!obj) return;
  Engine& e = obj->scene().engine();
  // Detached first, so the object is a root and its old parent does not keep a child in another
  // scene.
  obj->transform().SetParent(nullptr, true);
  if (&obj->scene() == &e.persistentScene()) return;
  std::vector<SceneObject*> subtree{obj};
  // The list grows as it is walked, parents before children: a root with A and B, where A holds C,
  // gives root, A, B, C.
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
