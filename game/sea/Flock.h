#pragma once
// A school of fish that swims by itself as scenery: at start it spawns its
// units about its own position, and every frame it steps them one after the
// other, so a unit stepped later sees the new state of those before it.
// The tunables are scene data with no defaults of their own; each is read
// through the accessor of the same name without the underscore.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class FlockUnit;

class Flock : public Component {
 public:
  Ref<FlockUnit> flockUnitPrefab;        // the unit copied for each member
  int32_t flockSize = 0;                 // number of units
  Vector3 spawnBounds;                   // half-extents of the spawn ellipsoid about the flock
  float _minSpeed = 0;                   // 0..10 units per second
  float _maxSpeed = 0;                   // 0..10
  float _cohesionDistance = 0;           // 0..10: neighbour radius for cohesion and speed averaging
  float _avoidanceDistance = 0;          // 0..10: neighbour radius for separation
  float _aligementDistance = 0;          // 0..10: neighbour radius for alignment
  float _obstacleDistance = 0;           // 0..10: length of the obstacle rays
  float _boundsDistance = 0;             // 0..100: units beyond 90 % of it are pulled back
  float _cohesionWeight = 0;             // 0..10
  float _avoidanceWeight = 0;            // 0..10
  float _aligementWeight = 0;            // 0..10
  float _boundsWeight = 0;               // 0..10
  float _obstacleWeight = 0;             // 0..100
  std::vector<Ref<FlockUnit>> allUnits;  // the units, in creation order

  float minSpeed() const { return _minSpeed; }
  float maxSpeed() const { return _maxSpeed; }
  float cohesionDistance() const { return _cohesionDistance; }
  float avoidanceDistance() const { return _avoidanceDistance; }
  float aligementDistance() const { return _aligementDistance; }
  float obstacleDistance() const { return _obstacleDistance; }
  float boundsDistance() const { return _boundsDistance; }
  float cohesionWeight() const { return _cohesionWeight; }
  float avoidanceWeight() const { return _avoidanceWeight; }
  float aligementWeight() const { return _aligementWeight; }
  float boundsWeight() const { return _boundsWeight; }
  float obstacleWeight() const { return _obstacleWeight; }

  void Start() override;
  void Update() override;

 private:
  friend class FlockUnit;
  // What a unit's neighbours need of allUnits[i], copied once a frame and brought up to date as
  // each unit moves, so the every-unit-against-every-unit search reads one flat array.
  struct UnitState {
    FlockUnit* unit = nullptr;  // null for an empty or destroyed slot
    Vector3 position;
    Vector3 forward;
    float speed = 0;
  };
  static UnitState StateOf(FlockUnit* unit);
  void SetState(size_t i, FlockUnit* unit);
  void GenerateUnits();
  // The states while Update steps the units, else null (a unit stepped on its own reads the objects).
  const UnitState* steppingStates() const { return stepping_ ? states_.data() : nullptr; }
  std::vector<UnitState> states_;
  // states_[i].position again, one coordinate to an array, NaN for an empty slot and padded with
  // NaN to whole groups of kScanGroup, so the neighbour search can take the slots a group at a time.
  static constexpr size_t kScanGroup = 4;
  std::vector<float> xs_, ys_, zs_;
  bool stepping_ = false;
  unsigned stateStamp_ = 0;
};

}  // namespace deepcast

#include "game/sea/FlockUnit.h"
