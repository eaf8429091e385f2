#pragma once
// Read by: scene builders, and tests.
//
// The game sells nothing: the purchase component says so and takes itself away.
#include "engine/core/Component.h"

namespace deepcast {

class IAPManager : public Component {
 public:
  void Awake() override;
};

}  // namespace deepcast
