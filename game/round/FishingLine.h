#pragma once
// Draws the fishing line as a two-point line from the rod tip to the hook,
// refreshed every frame.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace deepcast {

class FishingLine : public Component {
 public:
  Ref<LineRenderer> line;     // the drawn line, with two points
  Ref<Transform> startPoint;  // the rod tip
  Ref<Transform> endPoint;    // the hook

  void Awake() override;
  void Update() override;
};

}  // namespace deepcast
