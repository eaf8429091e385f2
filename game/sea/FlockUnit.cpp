#include "game/sea/FlockUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace deepcast {
namespace {

constexpr float kZeroMove = 1e-10f;  // squared length below which a step has no direction
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

template <class T>
void Put(std::vector<Ref<T>>& list, size_t& count, const Ref<T>& ref) {
  if (count < list.size()) {
    list[count] = ref;
  } else {
    list.push_back(ref);
  }
  ++count;
}

}  // namespace

void FlockUnit::Awake() { myTransform = &transform(); }

void FlockUnit::AssignFlock(Flock* flock) { assignedFlock = flock; }

void FlockUnit::InitializeSpeed(float newSpeed) { speed = newSpeed; }

void FlockUnit::MoveUnit() {
  if (!assignedFlock) return;
  const Flock& flock = *assignedFlock;
  Transform& self = Body();
  here_ = self.position();
  ahead_ = self.forward();
  // The view test compares cosines; only a neighbour within a thousandth of a degree of the edge
  // needs the angle itself.
  // (Out-of-range cosines, 2 and -2, mean "always ask the angle".)
  constexpr double kEdge = 1e-3 * kDegToRad;
  const double fov = static_cast<double>(FOVAngle) * kDegToRad;
  viewInside_ = fov - kEdge > 0.0 && fov - kEdge < kPi ? std::cos(fov - kEdge) : 2.0;
  viewOutside_ = fov + kEdge > 0.0 && fov + kEdge < kPi ? std::cos(fov + kEdge) : -2.0;

  FindNeighbours();
  CalculateSpeed();

  Vector3 move = CalculateCohesionVector() * flock.cohesionWeight() +
                 CalculateAvoidanceVector() * flock.avoidanceWeight() +
                 CalculateAligementVector() * flock.aligementWeight() +
                 CalculateBoundsVector() * flock.boundsWeight() +
                 CalculateObstacleVector() * flock.obstacleWeight();
  const float dt = Time::deltaTime();
  move = Vector3::SmoothDamp(ahead_, move, currentVelocity, smoothDamp, dt, Mathf::kInfinity);
  move = move.normalized() * speed;
  if (move.sqrMagnitude() < kZeroMove) move = ahead_;

  self.SetRotation(Quaternion::LookRotation(move));
  self.SetPosition(here_ + move * dt);
}

void FlockUnit::FindNeighbours() {
  const Flock& flock = *assignedFlock;
  const float cohesion = flock.cohesionDistance() * flock.cohesionDistance();
  const float avoidance = flock.avoidanceDistance() * flock.avoidanceDistance();
  const float aligement = flock.aligementDistance() * flock.aligementDistance();
  // The lists are overwritten in place: a neighbour in the same slot as last frame costs no new reference.
  size_t nCohesion = 0, nAvoidance = 0, nAligement = 0;
  cohesionSeen_.clear();
  avoidanceSeen_.clear();
  aligementSeen_.clear();
  const std::vector<Ref<FlockUnit>>& units = flock.allUnits;
  const Flock::UnitState* states = flock.steppingStates();
  if (states && flock.states_.size() != units.size()) states = nullptr;
  // While the flock steps, a first pass over the flat positions keeps the indices within the
  // widest radius (without a branch per unit); the second looks only at those.
  size_t candidates = units.size();
  if (states) {
    const float reach = std::max({cohesion, avoidance, aligement});
    const Vector3* positions = flock.positions_.data();
    const Vector3 here = here_;
    candidates_.resize(units.size());
    candidates = 0;
    for (size_t i = 0; i < units.size(); ++i) {
      candidates_[candidates] = static_cast<uint32_t>(i);
      candidates += (positions[i] - here).sqrMagnitude() <= reach ? 1 : 0;
    }
  }
  for (size_t k = 0; k < candidates; ++k) {
    const size_t i = states ? candidates_[k] : k;
    Flock::UnitState other;
    if (states) {
      other = states[i];
      if (!other.unit || other.unit == this) continue;
    } else {
      FlockUnit* unit = units[i].get();
      if (!unit || unit == this) continue;
      other = Flock::StateOf(unit);
    }
    const float d2 = (other.position - here_).sqrMagnitude();
    const bool inCohesion = d2 <= cohesion, inAvoidance = d2 <= avoidance, inAligement = d2 <= aligement;
    if (!inCohesion && !inAvoidance && !inAligement) continue;
    const Seen seen{other.position, other.forward, other.speed, IsInFOV(other.position)};
    if (inCohesion) {
      Put(cohesionNeighbours, nCohesion, units[i]);
      cohesionSeen_.push_back(seen);
    }
    if (inAvoidance) {
      Put(avoidanceNeighbours, nAvoidance, units[i]);
      avoidanceSeen_.push_back(seen);
    }
    if (inAligement) {
      Put(aligementNeighbours, nAligement, units[i]);
      aligementSeen_.push_back(seen);
    }
  }
  cohesionNeighbours.resize(nCohesion);
  avoidanceNeighbours.resize(nAvoidance);
  aligementNeighbours.resize(nAligement);
}

void FlockUnit::CalculateSpeed() {
  if (cohesionSeen_.empty()) return;
  float sum = 0;
  // Every cohesion neighbour counts here, in view or not.
  for (const Seen& n : cohesionSeen_) sum += n.speed;
  const Flock& flock = *assignedFlock;
  speed = Mathf::Clamp(sum / static_cast<float>(cohesionSeen_.size()), flock.minSpeed(), flock.maxSpeed());
}

Vector3 FlockUnit::CalculateCohesionVector() {
  Vector3 sum;
  int inView = 0;
  for (const Seen& n : cohesionSeen_) {
    if (!n.inView) continue;
    sum += n.position;
    ++inView;
  }
  if (inView == 0) return Vector3::zero();
  return (sum / static_cast<float>(inView) - here_).normalized();
}

Vector3 FlockUnit::CalculateAvoidanceVector() {
  Vector3 sum;
  int inView = 0;
  for (const Seen& n : avoidanceSeen_) {
    if (!n.inView) continue;
    sum += here_ - n.position;
    ++inView;
  }
  if (inView == 0) return Vector3::zero();
  return (sum / static_cast<float>(inView)).normalized();
}

Vector3 FlockUnit::CalculateAligementVector() {
  Vector3 sum = ahead_;
  int inView = 0;
  for (const Seen& n : aligementSeen_) {
    if (!n.inView) continue;
    sum += n.forward;
    ++inView;
  }
  if (inView == 0) return ahead_;
  return sum.normalized();
}

Vector3 FlockUnit::CalculateBoundsVector() {
  const Vector3 offset = assignedFlock->transform().position() - here_;
  if (offset.magnitude() >= 0.9f * assignedFlock->boundsDistance()) return offset.normalized();
  return Vector3::zero();
}

Vector3 FlockUnit::CalculateObstacleVector() {
  RaycastHit hit;
  if (!Physics::Raycast(here_, ahead_, hit, assignedFlock->obstacleDistance(), obstacleMask)) {
    currentObstacleAvoidanceVector = Vector3::zero();
    return Vector3::zero();
  }
  return FindBestDirectionToAvoidObstacle();
}

Vector3 FlockUnit::FindBestDirectionToAvoidObstacle() {
  const Transform& self = Body();
  const Vector3 here = here_;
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
  const Vector3 toTarget = position - here_;
  if (ahead_.sqrMagnitude() == 0.0f || toTarget.sqrMagnitude() == 0.0f) return 0.0f <= FOVAngle;
  // The same products the angle is made of, in double: cos(angle) = dot / (|cross|² + dot²)^½.
  const double cx = double(ahead_.y) * toTarget.z - double(ahead_.z) * toTarget.y;
  const double cy = double(ahead_.z) * toTarget.x - double(ahead_.x) * toTarget.z;
  const double cz = double(ahead_.x) * toTarget.y - double(ahead_.y) * toTarget.x;
  const double dot = double(ahead_.x) * toTarget.x + double(ahead_.y) * toTarget.y + double(ahead_.z) * toTarget.z;
  const double length = std::sqrt(cx * cx + cy * cy + cz * cz + dot * dot);
  if (dot >= length * viewInside_) return true;
  if (dot <= length * viewOutside_) return false;
  return Vector3::Angle(ahead_, toTarget) <= FOVAngle;
}

}  // namespace deepcast
