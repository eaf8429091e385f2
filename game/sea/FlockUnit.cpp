#include "game/sea/FlockUnit.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Time.h"
#include "engine/math/Wide.h"
#include "engine/physics/Physics.h"

namespace deepcast {
namespace {

constexpr float kZeroMove = 1e-10f;  // squared length below which a step has no direction
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// Outside these the float view test could lose digits to underflow or overflow; such neighbours
// take the double path.
constexpr float kSmallestViewD2 = 1e-20f, kLargestViewD2 = 1e20f;
// How far (as a cosine) a neighbour must be from the edge of the view for float arithmetic to
// settle it: its rounding is below 1e-6 here, and the angle's own rounding far below that.
constexpr double kClearOfEdge = 1e-4;

// Lists in candidates (with their squared distances in d2s) the slots of xs, ys, zs within reach
// of here, in order, leaving out the slot skip; count is a whole number of kScanGroup.
// The squared distance is the one Vector3::sqrMagnitude gives, operation for operation.
constexpr size_t kScanGroup = wide::f4::kLanes;
size_t Scan(const float* xs, const float* ys, const float* zs, size_t count, const Vector3& here, float reach,
            size_t skip, uint32_t* candidates, float* d2s) {
  size_t found = 0;
  if constexpr (wide::kHasF4Register) {
    using namespace wide::f4;
    const V hx = Splat(here.x), hy = Splat(here.y), hz = Splat(here.z);
    const V within = Splat(reach);
    alignas(16) float group[kScanGroup];
    for (size_t i = 0; i < count; i += kScanGroup) {
      const V dx = Sub(LoadUnaligned(xs + i), hx);
      const V dy = Sub(LoadUnaligned(ys + i), hy);
      const V dz = Sub(LoadUnaligned(zs + i), hz);
      const V d2 = Add(Add(Mul(dx, dx), Mul(dy, dy)), Mul(dz, dz));
      unsigned mask = Bits(LessEqual(d2, within));
      if (skip - i < kScanGroup) mask &= ~(1u << (skip - i));
      if (mask == 0) continue;
      Store(group, d2);
      do {
        const unsigned lane = static_cast<unsigned>(std::countr_zero(mask));
        mask &= mask - 1;
        candidates[found] = static_cast<uint32_t>(i + lane);
        d2s[found] = group[lane];
        ++found;
      } while (mask != 0);
    }
    return found;
  }
  for (size_t i = 0; i < count; ++i) {
    const float d2 = (Vector3(xs[i], ys[i], zs[i]) - here).sqrMagnitude();
    candidates[found] = static_cast<uint32_t>(i);
    d2s[found] = d2;
    found += (d2 <= reach) & (i != skip);
  }
  return found;
}

// Refills a neighbour list in place: a neighbour in the same slot as last frame costs no new
// reference, and the list keeps its storage.
class ListFill {
 public:
  explicit ListFill(std::vector<Ref<FlockUnit>>& list) : list_(list), slots_(list.data()), room_(list.size()) {}
  void Put(const Ref<FlockUnit>& ref) {
    if (count_ < room_) {
      slots_[count_] = ref;
    } else {
      list_.push_back(ref);
      slots_ = list_.data();
      room_ = list_.size();
    }
    ++count_;
  }
  // Drops what is left of last frame's list.
  void Finish() { list_.resize(count_); }

 private:
  std::vector<Ref<FlockUnit>>& list_;
  Ref<FlockUnit>* slots_;
  size_t room_;
  size_t count_ = 0;
};

}  // namespace

void FlockUnit::Awake() { myTransform = &transform(); }

void FlockUnit::AssignFlock(Flock* flock) { assignedFlock = flock; }

void FlockUnit::InitializeSpeed(float newSpeed) { speed = newSpeed; }

void FlockUnit::MoveUnit() {
  if (!assignedFlock) return;
  const Flock& flock = *assignedFlock;
  Transform& self = Body();
  // While the flock steps, its copy already holds this unit's pose as the transform gives it.
  const Flock::UnitState* states = flock.steppingStates();
  if (states && stepIndex_ < flock.states_.size() && states[stepIndex_].unit == this) {
    here_ = states[stepIndex_].position;
    ahead_ = states[stepIndex_].forward;
  } else {
    here_ = self.position();
    ahead_ = self.forward();
  }
  PrepareView();
  aheadSqr_ = ahead_.sqrMagnitude();
  // A forward direction far from unit length would strain the float view test; it is left to IsInFOV.
  floatView_ = aheadSqr_ >= 0.5f && aheadSqr_ <= 2.0f;

  FindNeighbours();
  CalculateSpeed();

  Vector3 move = CalculateCohesionVector() * flock.cohesionWeight() +
                 CalculateAvoidanceVector() * flock.avoidanceWeight() +
                 CalculateAligementVector() * flock.aligementWeight() + CalculateBoundsVector() * flock.boundsWeight() +
                 CalculateObstacleVector() * flock.obstacleWeight();
  const float dt = Time::deltaTime();
  move = Vector3::SmoothDamp(ahead_, move, currentVelocity, smoothDamp, dt, Mathf::kInfinity);
  move = move.normalized() * speed;
  if (move.sqrMagnitude() < kZeroMove) move = ahead_;

  self.SetRotation(Quaternion::LookRotation(move));
  self.SetPosition(here_ + move * dt);
}

void FlockUnit::PrepareView() {
  if (FOVAngle == viewFov_) return;
  viewFov_ = FOVAngle;
  // The view test compares cosines; only a neighbour within a thousandth of a degree of the edge
  // needs the angle itself. (Out-of-range cosines, 2 and -2, mean "always ask further".)
  constexpr double kEdge = 1e-3 * kDegToRad;
  const double fov = static_cast<double>(FOVAngle) * kDegToRad;
  viewInside_ = fov - kEdge > 0.0 && fov - kEdge < kPi ? std::cos(fov - kEdge) : 2.0;
  viewOutside_ = fov + kEdge > 0.0 && fov + kEdge < kPi ? std::cos(fov + kEdge) : -2.0;
  const bool open = fov > 0.0 && fov < kPi;
  viewClearlyIn_ = open ? static_cast<float>(std::cos(fov) + kClearOfEdge) : 2.0f;
  viewClearlyOut_ = open ? static_cast<float>(std::cos(fov) - kClearOfEdge) : -2.0f;
}

inline bool FlockUnit::InView(const Vector3& position, float d2) const {
  // d2 is the squared length of position - here_, and |ahead_| |toTarget| stands in for the
  // length the double test builds from the cross and dot products.
  if (floatView_ && d2 >= kSmallestViewD2 && d2 <= kLargestViewD2) {
    const float dot = Vector3::Dot(ahead_, position - here_);
    const float length = std::sqrt(aheadSqr_ * d2);
    if (dot >= length * viewClearlyIn_) return true;
    if (dot <= length * viewClearlyOut_) return false;
  }
  return IsInFOV(position);
}

void FlockUnit::FindNeighbours() {
  const Flock& flock = *assignedFlock;
  const float cohesion = flock.cohesionDistance() * flock.cohesionDistance();
  const float avoidance = flock.avoidanceDistance() * flock.avoidanceDistance();
  const float aligement = flock.aligementDistance() * flock.aligementDistance();
  // The widest radius, passing over a NaN one (which holds no neighbour of its own).
  float reach = -Mathf::kInfinity;
  for (const float r : {cohesion, avoidance, aligement}) reach = r > reach ? r : reach;

  const std::vector<Ref<FlockUnit>>& units = flock.allUnits;
  const size_t count = units.size();
  const Flock::UnitState* states = flock.steppingStates();
  if (states && (flock.states_.size() != count || flock.xs_.size() < count || stepIndex_ >= count ||
                 states[stepIndex_].unit != this)) {
    states = nullptr;
  }
  // Room for every slot (the flock's copy is padded to whole groups).
  static_assert(Flock::kScanGroup == kScanGroup);
  const size_t slots = states ? flock.xs_.size() : count;
  if (candidates_.size() < slots) {
    candidates_.resize(slots);
    candidateD2_.resize(slots);
  }
  uint32_t* candidates = candidates_.data();
  float* candidateD2 = candidateD2_.data();
  size_t found = 0;
  const Vector3 here = here_;
  if (states) {
    // While the flock steps, the first pass runs over its flat positions, leaving out this unit's
    // own slot; an empty slot's position is NaN, within no radius.
    found = Scan(flock.xs_.data(), flock.ys_.data(), flock.zs_.data(), slots, here, reach, stepIndex_, candidates,
                 candidateD2);
  } else {
    // Stepped on its own, the unit reads the others' objects.
    objectStates_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      FlockUnit* unit = units[i].get();
      if (!unit || unit == this) continue;
      objectStates_[i] = Flock::StateOf(unit);
      const float d2 = (objectStates_[i].position - here).sqrMagnitude();
      candidates[found] = static_cast<uint32_t>(i);
      candidateD2[found] = d2;
      found += d2 <= reach ? 1 : 0;
    }
    states = objectStates_.data();
  }

  // The sums the rules take, added up in the lists' order.
  ListFill cohesionList(cohesionNeighbours), avoidanceList(avoidanceNeighbours), aligementList(aligementNeighbours);
  float speedSum = 0;
  Vector3 cohesionSum, avoidanceSum, aligementSum = ahead_;
  int cohesionInView = 0, avoidanceInView = 0, aligementInView = 0;
  for (size_t k = 0; k < found; ++k) {
    const Flock::UnitState& other = states[candidates[k]];
    const Ref<FlockUnit>& ref = units[candidates[k]];
    const float d2 = candidateD2[k];
    const bool inView = InView(other.position, d2);
    if (d2 <= cohesion) {
      cohesionList.Put(ref);
      speedSum += other.speed;
      if (inView) {
        cohesionSum += other.position;
        ++cohesionInView;
      }
    }
    if (d2 <= avoidance) {
      avoidanceList.Put(ref);
      if (inView) {
        avoidanceSum += here - other.position;
        ++avoidanceInView;
      }
    }
    if (d2 <= aligement) {
      aligementList.Put(ref);
      if (inView) {
        aligementSum += other.forward;
        ++aligementInView;
      }
    }
  }
  cohesionList.Finish();
  avoidanceList.Finish();
  aligementList.Finish();
  speedSum_ = speedSum;
  cohesionSum_ = cohesionSum;
  avoidanceSum_ = avoidanceSum;
  aligementSum_ = aligementSum;
  cohesionInView_ = cohesionInView;
  avoidanceInView_ = avoidanceInView;
  aligementInView_ = aligementInView;
}

void FlockUnit::CalculateSpeed() {
  if (cohesionNeighbours.empty()) return;
  // Every cohesion neighbour counts here, in view or not.
  const Flock& flock = *assignedFlock;
  speed = Mathf::Clamp(speedSum_ / static_cast<float>(cohesionNeighbours.size()), flock.minSpeed(), flock.maxSpeed());
}

Vector3 FlockUnit::CalculateCohesionVector() {
  if (cohesionInView_ == 0) return Vector3::zero();
  return (cohesionSum_ / static_cast<float>(cohesionInView_) - here_).normalized();
}

Vector3 FlockUnit::CalculateAvoidanceVector() {
  if (avoidanceInView_ == 0) return Vector3::zero();
  return (avoidanceSum_ / static_cast<float>(avoidanceInView_)).normalized();
}

Vector3 FlockUnit::CalculateAligementVector() {
  if (aligementInView_ == 0) return ahead_;
  return aligementSum_.normalized();
}

Vector3 FlockUnit::CalculateBoundsVector() {
  const Vector3 offset = assignedFlock->transform().position() - here_;
  if (offset.magnitude() >= 0.9f * assignedFlock->boundsDistance()) return offset.normalized();
  return Vector3::zero();
}

Vector3 FlockUnit::CalculateObstacleVector() {
  RaycastHit hit;
  if (!CastRay(ahead_, hit)) {
    currentObstacleAvoidanceVector = Vector3::zero();
    return Vector3::zero();
  }
  return FindBestDirectionToAvoidObstacle();
}

Vector3 FlockUnit::FindBestDirectionToAvoidObstacle() {
  const Transform& self = Body();
  const Vector3 here = here_;
  float farthest = static_cast<float>(std::numeric_limits<int>::min());
  Vector3 chosen;
  for (const Vector3& local : directionsToCheckWhenAvoidingObstacles) {
    const Vector3 direction = self.TransformDirection(local.normalized());
    RaycastHit hit;
    if (!CastRay(direction, hit)) {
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

bool FlockUnit::CastRay(const Vector3& direction, RaycastHit& hit) const {
  return Physics::Raycast(here_, direction, hit, assignedFlock->obstacleDistance(), obstacleMask);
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
