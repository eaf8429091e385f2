#include "game/sea/FlockUnit.h"

#include <limits>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace deepcast {
namespace {

constexpr float kZeroMove = 1e-10f;  // squared length below which a step has no direction

}  // namespace

void FlockUnit::Awake() { myTransform = &transform(); }

void FlockUnit::AssignFlock(Flock* flock) { assignedFlock = flock; }

void FlockUnit::InitializeSpeed(float newSpeed) { speed = newSpeed; }

void FlockUnit::MoveUnit() {
  if (!assignedFlock) return;
  const Flock& flock = *assignedFlock;
  Transform& self = Body();

  FindNeighbours();
  CalculateSpeed();

  Vector3 move = CalculateCohesionVector() * flock.cohesionWeight() +
                 CalculateAvoidanceVector() * flock.avoidanceWeight() +
                 CalculateAligementVector() * flock.aligementWeight() +
                 CalculateBoundsVector() * flock.boundsWeight() +
                 CalculateObstacleVector() * flock.obstacleWeight();
  const float dt = Time::deltaTime();
  move = Vector3::SmoothDamp(self.forward(), move, currentVelocity, smoothDamp, dt, Mathf::kInfinity);
  move = move.normalized() * speed;
  if (move.sqrMagnitude() < kZeroMove) move = self.forward();

  self.SetRotation(Quaternion::LookRotation(move));
  self.SetPosition(self.position() + move * dt);
}

void FlockUnit::FindNeighbours() {
  cohesionNeighbours.clear();
  avoidanceNeighbours.clear();
  aligementNeighbours.clear();
  const Flock& flock = *assignedFlock;
  const float cohesion = flock.cohesionDistance() * flock.cohesionDistance();
  const float avoidance = flock.avoidanceDistance() * flock.avoidanceDistance();
  const float aligement = flock.aligementDistance() * flock.aligementDistance();
  const Vector3 here = Body().position();
  for (const Ref<FlockUnit>& ref : flock.allUnits) {
    FlockUnit* other = ref.get();
    if (!other || other == this) continue;
    const float d2 = (other->Body().position() - here).sqrMagnitude();
    if (d2 <= cohesion) cohesionNeighbours.push_back(ref);
    if (d2 <= avoidance) avoidanceNeighbours.push_back(ref);
    if (d2 <= aligement) aligementNeighbours.push_back(ref);
  }
}

void FlockUnit::CalculateSpeed() {
  if (cohesionNeighbours.empty()) return;
  float sum = 0;
  int count = 0;
  // Every cohesion neighbour counts here, in view or not.
  for (const Ref<FlockUnit>& n : cohesionNeighbours) {
    if (!n) continue;
    sum += n->speed;
    ++count;
  }
  if (count == 0) return;
  const Flock& flock = *assignedFlock;
  speed = Mathf::Clamp(sum / static_cast<float>(count), flock.minSpeed(), flock.maxSpeed());
}

Vector3 FlockUnit::CalculateCohesionVector() {
  Vector3 sum;
  int inView = 0;
  for (const Ref<FlockUnit>& n : cohesionNeighbours) {
    if (!n) continue;
    const Vector3 p = n->Body().position();
    if (!IsInFOV(p)) continue;
    sum += p;
    ++inView;
  }
  if (inView == 0) return Vector3::zero();
  return (sum / static_cast<float>(inView) - Body().position()).normalized();
}

Vector3 FlockUnit::CalculateAvoidanceVector() {
  Vector3 sum;
  int inView = 0;
  const Vector3 here = Body().position();
  for (const Ref<FlockUnit>& n : avoidanceNeighbours) {
    if (!n) continue;
    const Vector3 p = n->Body().position();
    if (!IsInFOV(p)) continue;
    sum += here - p;
    ++inView;
  }
  if (inView == 0) return Vector3::zero();
  return (sum / static_cast<float>(inView)).normalized();
}

Vector3 FlockUnit::CalculateAligementVector() {
  const Vector3 own = Body().forward();
  Vector3 sum = own;
  int inView = 0;
  for (const Ref<FlockUnit>& n : aligementNeighbours) {
    if (!n) continue;
    const Transform& other = n->Body();
    if (!IsInFOV(other.position())) continue;
    sum += other.forward();
    ++inView;
  }
  if (inView == 0) return own;
  return sum.normalized();
}

Vector3 FlockUnit::CalculateBoundsVector() {
  const Vector3 offset = assignedFlock->transform().position() - Body().position();
  if (offset.magnitude() >= 0.9f * assignedFlock->boundsDistance()) return offset.normalized();
  return Vector3::zero();
}

Vector3 FlockUnit::CalculateObstacleVector() {
  const Transform& self = Body();
  RaycastHit hit;
  if (!Physics::Raycast(self.position(), self.forward(), hit, assignedFlock->obstacleDistance(), obstacleMask)) {
    currentObstacleAvoidanceVector = Vector3::zero();
    return Vector3::zero();
  }
  return FindBestDirectionToAvoidObstacle();
}

Vector3 FlockUnit::FindBestDirectionToAvoidObstacle() {
  const Transform& self = Body();
  const Vector3 here = self.position();
  const float reach = assignedFlock->obstacleDistance();
  float farthest = static_cast<float>(std::numeric_limits<int>::min());
  Vector3 chosen;
  for (const Vector3& local : directionsToCheckWhenAvoidingObstacles) {
    const Vector3 direction = self.TransformDirection(local.normalized());
    RaycastHit hit;
    if (!Physics::Raycast(here, direction, hit, reach, obstacleMask)) {
      currentObstacleAvoidanceVector = direction;
      return direction;
    }
    const float d2 = (hit.point - here).sqrMagnitude();
    if (d2 > farthest) {
      farthest = d2;
      chosen = direction;
    }
  }
  return chosen.normalized();
}

bool FlockUnit::IsInFOV(const Vector3& position) const {
  const Transform& self = Body();
  const Vector3 forward = self.forward();
  const Vector3 toTarget = position - self.position();
  const float angle =
      (forward.sqrMagnitude() == 0.0f || toTarget.sqrMagnitude() == 0.0f) ? 0.0f : Vector3::Angle(forward, toTarget);
  return angle <= FOVAngle;
}

}  // namespace deepcast
