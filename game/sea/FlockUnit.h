#pragma once
// One fish of a flock. Each step it steers by five weighted rules (cohesion,
// separation, alignment, a pull back towards the flock, obstacle avoidance by
// rays), counts only neighbours inside its field of view, matches its speed to
// its neighbours' and smooths its turning.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/sea/Flock.h"

namespace deepcast {

struct RaycastHit;

class FlockUnit : public Component {
 public:
  // Template data.
  float FOVAngle = 0;    // degrees: a neighbour counts when it is at most this far off ahead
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

  // The field of view as cosines, worked out again only when FOVAngle changes.
  void PrepareView();
  // IsInFOV for a neighbour at d2 = its squared distance, settled in float where the answer is
  // clear by far and handed to IsInFOV only near the edge of the view.
  bool InView(const Vector3& position, float d2) const;
  bool CastRay(const Vector3& direction, RaycastHit& hit) const;

  // Fixed for the length of one MoveUnit: the unit moves only at its end.
  Vector3 here_;
  Vector3 ahead_;
  float aheadSqr_ = 0;
  size_t stepIndex_ = 0;  // this unit's place in allUnits, set by the flock as it steps the unit

  // The view as cosines, for viewFov_ (NaN until first worked out, so that it always differs).
  float viewFov_ = std::numeric_limits<float>::quiet_NaN();
  double viewInside_ = 0, viewOutside_ = 0;        // just inside and just outside the edge, in double
  float viewClearlyIn_ = 2, viewClearlyOut_ = -2;  // far enough either side for float arithmetic

  bool floatView_ = false;  // whether InView may settle this step's neighbours in float

  // The neighbours summed as FindNeighbours meets them, in the lists' order; the rules read these.
  float speedSum_ = 0;
  Vector3 cohesionSum_, avoidanceSum_, aligementSum_;
  int cohesionInView_ = 0, avoidanceInView_ = 0, aligementInView_ = 0;

  std::vector<uint32_t> candidates_;
  std::vector<float> candidateD2_;
  std::vector<Flock::UnitState> objectStates_;  // the others read from their objects, when stepped alone
  unsigned stateStamp_ = 0;                     // the flock's copy of its states that last listed this unit
};

}  // namespace deepcast
