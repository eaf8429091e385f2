#include "game/sea/Flock.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace deepcast {

void Flock::Start() { GenerateUnits(); }

void Flock::Update() {
  // By index: a unit stepped earlier may not change the list, but it must see the others' new state.
  for (size_t i = 0; i < allUnits.size(); ++i) {
    if (FlockUnit* unit = allUnits[i].get()) unit->MoveUnit();
  }
}

void Flock::GenerateUnits() {
  allUnits.assign(static_cast<size_t>(flockSize > 0 ? flockSize : 0), Ref<FlockUnit>());
  if (allUnits.empty()) return;
  if (!flockUnitPrefab) {
    Log::Warning("[Flock] {} has no unit template to spawn from", name());
    allUnits.clear();
    return;
  }
  const Vector3 centre = transform().position();
  for (Ref<FlockUnit>& slot : allUnits) {
    const Vector3 r = Random::insideUnitSphere();
    const Vector3 position = centre + Vector3::Scale(r, spawnBounds);
    const Quaternion rotation = Quaternion::Euler(0.0f, static_cast<float>(Random::Range(0, 360)), 0.0f);
    SceneObject* copy = Instantiate(flockUnitPrefab->sceneObject(), position, rotation);
    if (!copy) continue;
    // The template may be kept inactive in the scene so that it never swims itself.
    copy->SetActive(true);
    FlockUnit* unit = copy->GetComponent<FlockUnit>();
    slot = unit;
    if (!unit) continue;
    unit->AssignFlock(this);
    unit->InitializeSpeed(Random::Range(minSpeed(), maxSpeed()));
  }
}

}  // namespace deepcast
