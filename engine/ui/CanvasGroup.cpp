/*
 * Walks up from an object and folds the groups it meets into one alpha, interactable flag or
 * raycast flag. With no enabled group the answers are 1, true and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Transform.h"

namespace deepcast {
namespace {

// Calls fn for each enabled group from `object` upwards until a group ignores its parents.
template <class Fn>
void ForEachGroup(const SceneObject& object, Fn&& fn) {
  for (const SceneObject* o = &object; o; o = o->ParentObject()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      fn(*g);
      // The object's remaining groups still count, whatever their order; the flag only keeps the
      // walk from reaching the parents.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::GroupAlpha(const SceneObject& object) {
  float a = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
  return a;
}

bool CanvasGroup::GroupInteractable(const SceneObject& object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool CanvasGroup::GroupBlocksRaycasts(const SceneObject& object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace deepcast
