#pragma once
// Read by: the game scene's interface builders, and tests.
//
// Places in the game's interface that more than one builder needs to agree on, in the terms of
// engine/ui/Layout.h (Layout::Pin): the point of the parent it is pinned to, the offset inwards
// from it and the size, all in canvas units of the 1080 x 1920 reference.
#include "engine/math/Vector2.h"
#include "engine/ui/Layout.h"

namespace deepcast::InterfaceLayout {

struct Slot {
  Vector2 at;      // Layout::kTopRight and the like
  Vector2 inward;  // canvas units in from that point
  Vector2 size;
};

// In the top bar (the TopBar object), just left of the gear and clear of the challenge card:
// the catch log's book button.
inline constexpr Slot kCollectionButton{Layout::kTopRight, {136, 5}, {110, 110}};

}  // namespace deepcast::InterfaceLayout
