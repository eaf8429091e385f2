#pragma once
// Marks a swimming fish as the one that leads a chest.
#include "engine/core/Component.h"
#include "game/sea/Chest.h"

namespace deepcast {

class ChestMover : public Component {
 public:
  Ref<Chest> chest;  // set when the pair is drawn
};

}  // namespace deepcast
