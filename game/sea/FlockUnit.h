#pragma once
// One fish of a flock. Each step it steers by five weighted rules (cohesion,
// separation, alignment, a pull back towards the flock, obstacle avoidance by
// rays), counts only neighbours inside its field of view, matches its speed to
// its neighbours' and smooths its turning.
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
};

}  // namespace deepcast

#include "game/sea/Flock.h"
