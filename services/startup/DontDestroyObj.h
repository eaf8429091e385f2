#pragma once
// Read by: the scene builders (the service managers carry it), and tests.
//
// Keeps its scene object alive across every later scene change.
#include "engine/core/Component.h"

namespace deepcast {

class DontDestroyObj : public Component {
 public:
  void Awake() override;
};

}  // namespace deepcast
