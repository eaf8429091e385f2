#pragma once
// A prop that swims back and forth along its local x forever: it crosses to
// moveX, turns about, crosses to -moveX, turns about, and so on.
#include <cstdint>

#include "engine/core/Component.h"

namespace deepcast {

class ObjectMovement : public Component {
 public:
  int32_t moveX = 0;    // the local x swum to; its sign flips at each end
  int32_t moveSec = 0;  // seconds per crossing

  void Start() override;
  // The end of each crossing.
  void LoopMoveX();

 private:
  void Cross();
};

}  // namespace deepcast
