#pragma once
// The round's scene with its sea life: three hook points that can hold a joint,
// pools of every tier with two spawn
// points each, and helpers that add fish (a body, a collider on the fish and one
// on a fin, a skinned look, an optional mouth) and chests tied to their movers.
// Each chest carries its rope on a child, as the chest templates do.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/sea/Chest.h"
#include "game/sea/ChestMover.h"
#include "game/sea/FishPool.h"
#include "game/sea/MapData.h"
#include "game/sea/RopeBridge.h"
#include "tests/engine/math/MathExpect.h"
#include "tests/game/round/RoundScene.h"

namespace deepcast::test {

class SeaScene : public RoundScene {
 public:
  std::vector<Transform*> hookPoints;
  std::shared_ptr<MapData> rows = std::make_shared<MapData>();  // 14 rows, row r around x = 10 r
  SceneObject* templates = nullptr;                             // inactive root of the templates

  SeaScene()
      : RoundScene([this] {
          // Hook points ride the hook, so their bodies follow their transforms.
          for (float x : {-1.8f, -1.2f}) {
            SceneObject* p = h.Create("HookPoint", &hook->transform());
            p->transform().SetPosition({x, 2.8f, 0});
            world.hookPoints.push_back(&p->transform());
          }
          for (Transform* p : world.hookPoints) p->sceneObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
        }) {
    hookPoints = world.hookPoints;
    for (int r = 0; r < 14; ++r) {
      rows->mapDataList.push_back({r, Vector3(10.0f * r - 2, -9, 0), Vector3(10.0f * r + 2, -7, 0)});
    }
    h.Build([&](Scene&) {
      templates = h.Create("SeaTemplates");
      templates->SetActive(false);

      for (int tier = 1; tier <= 5; ++tier)
        AddSpawnPoints(*FishTier(tier), "Tier" + std::to_string(tier), -10.0f * tier);
      AddSpawnPoints(pools->chestList_one, "Chest1", -60);
      AddSpawnPoints(pools->chestList_two, "Chest2", -60);
      AddSpawnPoints(pools->chestList_three, "Chest3", -60);
      AddSpawnPoints(pools->chestMover, "Mover", -70);
    });
  }

  FishList* FishTier(int tier) {
    FishList* lists[] = {&pools->oneTierFishList, &pools->twoTierFishList, &pools->threeTierFishList,
                         &pools->fourTierFishList, &pools->fiveTierFishList};
    return tier >= 1 && tier <= 5 ? lists[tier - 1] : nullptr;
  }
  // Spawn point i (0 or 1) of a pool whose points lie at `depth`.
  static Vector3 SpawnPoint(float depth, int i) { return {100.0f + 10.0f * i, depth - 2.0f * i, 0}; }

  struct FishPlan {
    Vector3 at;
    int cost = 10;
    int tier = 1;
    int row = 0;
    bool mouth = false;
    bool inactive = false;  // built asleep, as a template
    std::string name = "Fish";
  };

  // A fish, built like the game's templates: a body without gravity, a collider on
  // the fish and one on its fin, a skinned look turned and scaled on a child.
  template <class T = Fish>
  T* AddFish(const FishPlan& plan) {
    T* fish = nullptr;
    h.Build([&](Scene&) {
      SceneObject* o = h.Create(plan.name, plan.inactive ? &templates->transform() : nullptr);
      o->transform().SetPosition(plan.at);
      o->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
      o->AddComponent<Rigidbody>()->SetUseGravity(false);
      o->AddComponent<SphereCollider>()->radius = 0.3f;
      fish = o->AddComponent<T>();
      fish->fishType.cost = plan.cost;
      fish->fishType.tier = plan.tier;
      fish->mapData = rows;
      fish->usingMapDataNumber = plan.row;

      SceneObject* look = h.Create("Skin", &o->transform());
      look->transform().SetLocalScale({2, 2, 2});
      look->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
      auto* skin = look->AddComponent<SkinnedMeshRenderer>();
      skin->sharedMesh = Mesh::Create(plan.name + "Mesh");
      skin->materials = {Material::Create(plan.name + "Body"), Material::Create(plan.name + "Fins")};

      SceneObject* fin = h.Create("Fin", &o->transform());
      fin->transform().SetLocalPosition({0.4f, 0, 0});
      fin->AddComponent<SphereCollider>()->radius = 0.1f;

      if (plan.mouth) {
        SceneObject* mouth = h.Create("Mouth", &o->transform());
        mouth->transform().SetLocalPosition({0.6f, 0.2f, 0});
        fish->mousePoint = &mouth->transform();
      }
    });
    return fish;
  }

  struct ChestPair {
    Chest* chest;
    Fish* mover;
  };
  // A chest of the given chest tier tied to a free mover swimming at `moverAt`.
  ChestPair AddChest(const Vector3& at, int chestTier, const Vector3& moverAt) {
    Fish* mover = AddFish({.at = moverAt, .tier = 0, .name = "Mover"});
    Chest* chest = AddFish<Chest>({.at = at, .tier = 0, .name = "Chest"});
    h.Build([&](Scene&) {
      mover->sceneObject().AddComponent<ChestMover>()->chest = chest;
      mover->moveSpeed = 0;  // holds still unless a test moves it
      chest->chestTier = chestTier;
      chest->chestMover = mover;
      chest->rigid2 = chest->GetComponent<Rigidbody>();
      SceneObject* rope = h.Create("Rope", &chest->transform());
      chest->line = rope->AddComponent<LineRenderer>();
      rope->AddComponent<RopeBridge>();
    });
    return {chest, mover};
  }

  // Brings these fish to the hook deep in the sea, reeling with a finger down
  // unless told otherwise, for the two physics steps a trigger needs to report
  // a stay (the first one only reports the entry).
  void Catch(std::initializer_list<Fish*> fish, bool pulling = true, bool pressed = true, Vector3 at = {0, -10, 0}) {
    PlaceHook(at);
    logic->pulling = pulling;
    touch->Pressed = pressed;
    for (int step = 0; step < 2; ++step) {
      for (Fish* f : fish) {
        if (!f->hooked) f->transform().SetPosition(hook->transform().position());
      }
      Step();
    }
  }

  int CountActive(const std::string& name) {
    int n = 0;
    for (const auto& o : h.engine().activeScene().objects()) {
      if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) ++n;
    }
    return n;
  }

 private:
  void AddSpawnPoints(FishList& list, const std::string& name, float depth) {
    for (int i = 0; i < 2; ++i) {
      SceneObject* p = h.Create(name + "Spawn");
      p->transform().SetPosition(SpawnPoint(depth, i));
      list.spawnPoints.emplace_back(&p->transform());
    }
  }
};

}  // namespace deepcast::test
