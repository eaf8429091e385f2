#pragma once
// Read by: the sandbox clients (SandboxDispatcher) and tests.
//
// Where the local sandbox clients do their work: once a frame, after the components' Update and
// routines, every attached pump runs on the main thread, so a client's callbacks reach the game
// where the game expects them, whatever thread queued them.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace deepcast {

class ClientDispatchSystem : public EngineSystem {
 public:
  using Pump = std::function<void()>;

  int order() const override { return -100; }  // before tweens and audio read the frame
  void OnUpdate(float) override;

  // The pump runs while the returned token lives.
  [[nodiscard]] std::shared_ptr<Pump> Add(Pump pump);
  // Expires with the system (and its engine).
  std::weak_ptr<const int> life() const { return life_; }

 private:
  std::vector<std::weak_ptr<Pump>> pumps_;
  std::vector<std::weak_ptr<Pump>> snapshot_;  // OnUpdate's copy of pumps_, kept for its room
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace deepcast
