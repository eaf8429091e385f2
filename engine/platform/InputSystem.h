#pragma once
// Moves the queued input into the frame at the start of every frame, before
// the interface routes pointers and before any script polls the keys.
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace deepcast {

class InputSystem : public EngineSystem {
 public:
  int order() const override { return -100; }
  void OnFrameBegin() override { Input::BeginFrame(); }
};

}  // namespace deepcast
