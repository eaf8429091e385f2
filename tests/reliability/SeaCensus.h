#pragma once
// Who lives in the sea of the running game scene: every fish, chest and turtle that swims, hangs
// from the hook or waits in a pool. Sold fish go back to their pool and are drawn again; the
// census also says when an object is lost, doubled or left over.
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/round/FishingHook.h"
#include "game/sea/Chest.h"
#include "game/sea/ChestMover.h"
#include "game/sea/FishPool.h"

namespace deepcast::test {

struct SeaCensus {
  int fish = 0, chests = 0, movers = 0;
  std::string problem;  // the first fault seen, empty when there is none

  std::string Counts() const { return fmt::format("{} fish, {} chests, {} turtles", fish, chests, movers); }

  static SeaCensus Take() {
    SeaCensus c;
    FishPool* pool = FishPool::instance;
    FishingHook* hook = FishingHook::instance;
    if (!pool || !hook || !pool->poolParent) {
      c.problem = "the pools, the hook or the sea are gone";
      return c;
    }
    auto fault = [&c](std::string text) {
      if (c.problem.empty()) c.problem = std::move(text);
    };

    std::set<const SceneObject*> waiting;
    for (FishList* list : {&pool->oneTierFishList, &pool->twoTierFishList, &pool->threeTierFishList,
                           &pool->fourTierFishList, &pool->fiveTierFishList, &pool->chestList_one, &pool->chestList_two,
                           &pool->chestList_three, &pool->chestMover}) {
      for (const Ref<SceneObject>& o : list->fishQueue) {
        if (!o) {
          fault("a destroyed object waits in a pool");
          continue;
        }
        if (!waiting.insert(o.get()).second) fault(o->name + " waits in a pool twice");
        if (o->activeSelf()) fault(o->name + " waits in a pool while it swims");
      }
    }

    std::set<const SceneObject*> hooked;
    for (const Ref<Fish>& f : hook->hookedFish) {
      if (!f) {
        fault("a destroyed fish hangs from the hook");
        continue;
      }
      if (!hooked.insert(&f->sceneObject()).second) fault(f->sceneObject().name + " hangs from the hook twice");
      if (waiting.count(&f->sceneObject())) fault(f->sceneObject().name + " hangs from the hook and waits in a pool");
    }

    std::set<const SceneObject*> everyone(waiting.begin(), waiting.end());
    everyone.insert(hooked.begin(), hooked.end());
    for (Transform* t : pool->poolParent->children()) {
      SceneObject& o = t->sceneObject();
      if (o.destroyRequested() || !o.GetComponent<Fish>()) continue;
      // Fish under the sea's root swim, unless they wait in a pool; any other is lost to the game.
      if (!o.activeSelf() && !waiting.count(&o)) fault(o.name + " is neither swimming nor waiting in a pool");
      everyone.insert(&o);
    }
    for (const SceneObject* o : everyone) {
      if (o->GetComponent<Chest>()) {
        ++c.chests;
      } else if (o->GetComponent<ChestMover>()) {
        ++c.movers;
      } else {
        ++c.fish;
      }
    }
    return c;
  }
};

}  // namespace deepcast::test
