#include "game/sea/Flock.h"

#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"

namespace deepcast {
namespace {
// Never within any radius, so an empty slot drops out of the neighbour search on its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

void Flock::Start() { GenerateUnits(); }

void Flock::Update() {
  // The school only swims to be seen: nothing else reads where its units are.
  if (Application::drawsNothing()) return;
  const size_t count = allUnits.size();
  states_.resize(count);
  const size_t padded = (count + kScanGroup - 1) / kScanGroup * kScanGroup;
  xs_.assign(padded, kNaN);
  ys_.assign(padded, kNaN);
  zs_.assign(padded, kNaN);
  // A unit listed twice would leave a stale copy behind when it moves; such a flock reads the objects.
  stepping_ = true;
  ++stateStamp_;
  for (size_t i = 0; i < count; ++i) {
    FlockUnit* unit = allUnits[i].get();
    if (unit) {
      if (unit->stateStamp_ == stateStamp_) stepping_ = false;
      unit->stateStamp_ = stateStamp_;
    }
    SetState(i, unit);
  }
  // By index: a unit stepped earlier may not change the list, but it must see the others' new state.
  for (size_t i = 0; i < allUnits.size(); ++i) {
    FlockUnit* unit = allUnits[i].get();
    if (!unit) continue;
    unit->stepIndex_ = i;
    unit->MoveUnit();
    if (i < states_.size()) SetState(i, unit);
  }
  stepping_ = false;
}

Flock::UnitState Flock::StateOf(FlockUnit* unit) {
  if (!unit) return {};
  const Transform& body = unit->Body();
  return {unit, body.position(), body.forward(), unit->speed};
}

void Flock::SetState(size_t i, FlockUnit* unit) {
  states_[i] = StateOf(unit);
  const Vector3 p = unit ? states_[i].position : Vector3(kNaN, kNaN, kNaN);
  xs_[i] = p.x;
  ys_[i] = p.y;
  zs_[i] = p.z;
}

void Flock::GenerateUnits() {
  allUnits.assign(static_cast<size_t>(flockSize > 0 ? flockSize : 0), Ref<FlockUnit>());
  if (allUnits.empty()) return;
  if (!CheckWired("[Flock]", name(), {{"flockUnitPrefab", bool(flockUnitPrefab)}})) {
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
