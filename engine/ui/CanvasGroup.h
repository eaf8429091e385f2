#pragma once
// Fades and locks a whole branch of the interface at once. Groups nest: alphas multiply down the
// tree, and a branch is interactable or hit by pointers only if every group above it allows it.
#include "engine/core/Component.h"

namespace deepcast {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;               // 0..1, multiplies the alpha of everything below
  bool interactable = true;         // false: buttons and sliders below ignore the pointer
  bool blocksRaycasts = true;       // false: pointers pass through everything below
  bool ignoreParentGroups = false;  // true: groups above this one have no say

  // The combined settings of the enabled groups on `object` and its parents.
  static float GroupAlpha(const SceneObject& object);
  static bool GroupInteractable(const SceneObject& object);
  static bool GroupBlocksRaycasts(const SceneObject& object);
};

}  // namespace deepcast
