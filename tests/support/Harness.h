#pragma once
// A headless engine for tests: build a small scene, inject input, step frames.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"

namespace deepcast::test {

class Harness {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  Harness() {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(0.02f);
    Input::Reset();
    engine_.System<InputSystem>();
  }
  ~Harness() { Log::SetConsole(true); }

  Engine& engine() { return engine_; }
  Scene& scene() { return engine_.activeScene(); }

  SceneObject* Create(const std::string& name, Transform* parent = nullptr) {
    return scene().CreateObject(name, parent);
  }
  // Builds objects with wake-up held back until the builder returns, as a scene load does.
  void Build(const std::function<void(Scene&)>& builder) {
    scene().BeginBuild();
    builder(scene());
    scene().EndBuild();
  }
  void Frames(int n, float dt = kFrame) { engine_.RunFrames(n, dt); }
  void Seconds(float s, float dt = kFrame) { engine_.RunSeconds(s, dt); }
  // Steps whole frames until game time reaches t (or passes it).
  void Until(float t, float dt = kFrame) {
    while (Time::timeAsDouble() + 1e-6 < t) engine_.Tick(dt);
  }

 private:
  Engine engine_;
};

}  // namespace deepcast::test
