#pragma once
// One pool: the inactive objects waiting to be drawn, the templates a new one
// is made from when none waits, and the places drawn objects appear.
#include <deque>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace deepcast {

struct FishList {
  std::vector<Ref<SceneObject>> fishList;  // templates, used only on an empty queue
  std::deque<Ref<SceneObject>> fishQueue;  // oldest first; not scene data
  std::vector<Ref<Transform>> spawnPoints;

  // Queues the object and deactivates it.
  void EnqueueFish(SceneObject* fish);
  // The oldest queued object, reactivated at a random spawn point, or a new copy
  // of a random template when none waits. Null (with a log line) when the pool
  // has nothing to draw from.
  SceneObject* DequeueFish(Transform* Parent);
};

}  // namespace deepcast
