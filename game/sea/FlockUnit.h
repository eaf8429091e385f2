#pragma once
// One fish of a flock. Each step it steers by five weighted rules (cohesion,
// separation, alignment, a pull back towards the flock, obstacle avoidance by
// rays), counts only neighbours inside its field of view, matches its speed to
// its neighbours' and smooths its turning.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Flock;

class FlockUnit : public Component {
 public:
  // Template data.
  float FOVAngle = 0;   // degrees: a neighbour counts when it is at most this far off ahead
  float smoothDamp = 0;  // seconds of turning smoothing
  int obstacleMask = 0;  // layers the obstacle rays can hit
  std::vector<Vector3> directionsToCheckWhenAvoidingObstacles;  // own frame, most preferred first

  // Cleared and refilled every step rather than made anew, so a big flock keeps its storage.
  std::vector<Ref<FlockUnit>> cohesionNeighbours;
  std::vector<Ref<FlockUnit>> avoidanceNeighbours;
  std::vector<Ref<FlockUnit>> aligementNeighbours;
  Ref<Flock> assignedFlock;
  Vector3 currentVelocity;                 // the turning smoothing's state
  Vector3 currentObstacleAvoidanceVector;  // last clear escape found while blocked; zero once clear
  float speed = 0;                         // units per second
  Ref<Transform> myTransform;              // its own transform, stored on creation

  void AssignFlock(Flock* flock);
  void InitializeSpeed(float speed);
  // One step of the unit over the frame time.
  void MoveUnit();

  void Awake() override;

 private:
  friend class Flock;
  // A neighbour as this step sees it, kept beside the public lists (same order) so the rules
  // read each neighbour once and test its view once.
  struct Seen {
    Vector3 position;
    Vector3 forward;
    float speed = 0;
    bool inView = false;
  };
  void FindNeighbours();
  void CalculateSpeed();
  Vector3 CalculateCohesionVector();
  Vector3 CalculateAvoidanceVector();
  Vector3 CalculateAligementVector();
  Vector3 CalculateBoundsVector();
  Vector3 CalculateObstacleVector();
  Vector3 FindBestDirectionToAvoidObstacle();
  bool IsInFOV(const Vector3& position) const;
  Transform& Body() const { return myTransform ? *myTransform : transform(); }

  // Fixed for the length of one MoveUnit: the unit moves only at its end.
  Vector3 here_;
  Vector3 ahead_;
  double viewInside_ = 0, viewOutside_ = 0;  // cosines just inside and just outside the field of view
  std::vector<Seen> cohesionSeen_, avoidanceSeen_, aligementSeen_;
  std::vector<uint32_t> candidates_;
  unsigned stateStamp_ = 0;  // the flock's copy of its states that last listed this unit
};

}  // namespace deepcast

#include "game/sea/Flock.h"
