/*
 * Keeps a pool of reusable objects: returned ones wait inactive in a queue, and a draw takes the
 * oldest, clears its hooked flag and places it at a random spawn point. Only an empty queue leads
 * to a copy of a template, so the pool makes new objects just when draws outrun returns.
 */
#include "game/sea/FishList.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/sea/Fish.h"

namespace deepcast {

void FishList::EnqueueFish(SceneObject* fish) {
  if (!fish) return;
  fishQueue.emplace_back(fish);
  fish->SetActive(false);
}

SceneObject* FishList::DequeueFish(Transform* Parent) {
  // An object destroyed while it waited cannot be drawn again.
  std::erase_if(fishQueue, [](const Ref<SceneObject>& o) { return !o; });

  if (fishQueue.empty()) {
    if (fishList.empty() || spawnPoints.empty()) {
      Log::Warning("[FishPool] a pool with nothing queued needs a template and a spawn point");
      return nullptr;
    }
    const Ref<SceneObject>& original =
        fishList[static_cast<size_t>(Random::Range(0, static_cast<int>(fishList.size())))];
    const Ref<Transform>& point =
        spawnPoints[static_cast<size_t>(Random::Range(0, static_cast<int>(spawnPoints.size())))];
    if (!original || !point) {
      Log::Warning("[FishPool] a pool's template or spawn point is missing");
      return nullptr;
    }
    SceneObject* copy = Instantiate(*original, point->position(), Quaternion::identity(), Parent);
    // Templates may be kept inactive in the scene so they never swim themselves.
    if (copy) copy->SetActive(true);
    return copy;
  }

  // Checked before the pop, so a failed draw leaves the object in the queue.
  if (spawnPoints.empty()) {
    Log::Warning("[FishPool] a pool that is drawn from needs a spawn point");
    return nullptr;
  }
  SceneObject* fish = fishQueue.front().get();
  fishQueue.pop_front();
  fish->transform().SetParent(Parent, true);
  const Ref<Transform>& point =
      spawnPoints[static_cast<size_t>(Random::Range(0, static_cast<int>(spawnPoints.size())))];
  if (point) fish->transform().SetPosition(point->position());
  Rigidbody* body = nullptr;
  if (auto* f = fish->GetComponent<Fish>()) {
    f->hooked = false;
    body = f->rigid.get();
  }
  if (!body) body = fish->GetComponent<Rigidbody>();
  // Undoes the kinematic state Fish::Hooked sets on a fish with no mouth point; a kinematic body
  // would not answer to the velocity Update sets.
  if (body) body->SetIsKinematic(false);
  // Activated last, because enabling a fish starts its target routine, which aims from the current
  // position.
  fish->SetActive(true);
  return fish;
}

}  // namespace deepcast
