#include "game/sea/RopeBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/sea/FishPool.h"

namespace deepcast {
namespace {

constexpr float kGravity = 1.0f;  // rope units per second, per step: a slow, soft sag

// The pools tie a drawn chest to its mover through the first rope on the chest or below it.
void TieChestRope(SceneObject& chest, Transform& startPoint, Transform& endPoint) {
  RopeBridge* rope = chest.GetComponentInChildren<RopeBridge>(true);
  if (!rope) {
    Log::Warning("[RopeBridge] chest {} carries no rope to tie", chest.name);
    return;
  }
  rope->StartPoint = &startPoint;
  rope->EndPoint = &endPoint;
}

[[maybe_unused]] const bool kRopeTied = [] {
  FishPool::tieChestRope = &TieChestRope;
  return true;
}();

Vector2 InPlane(const Transform& t) {
  const Vector3 p = t.position();
  return {p.x, p.y};
}

}  // namespace

void RopeBridge::Awake() {
  lineRenderer = GetComponent<LineRenderer>();
  if (!lineRenderer) Log::Warning("[RopeBridge] {} has no line renderer to draw into", name());
  if (segmentLength < 1) {
    Log::Warning("[RopeBridge] {} needs at least one point, not {}", name(), segmentLength);
    ropeSegments.clear();
    return;
  }
  // Hangs straight down from the start point (or from the rope's own object until it is tied).
  Vector2 p = StartPoint ? InPlane(*StartPoint) : InPlane(transform());
  ropeSegments.clear();
  ropeSegments.reserve(static_cast<size_t>(segmentLength));
  for (int32_t i = 0; i < segmentLength; ++i) {
    ropeSegments.emplace_back(p);
    p.y -= ropeSegLen;
  }
}

void RopeBridge::Update() {
  UpdateRestLength();
  DrawRope();
}

void RopeBridge::FixedUpdate() { Simulate(); }

void RopeBridge::UpdateRestLength() {
  if (!StartPoint || !EndPoint || segmentLength <= 0) return;
  const float distance = Vector3::Distance(StartPoint->position(), EndPoint->position());
  const float spacing = distance / static_cast<float>(segmentLength) * lineLengthMultifly;
  ropeSegLen = spacing;
  distOfStartToEnd = spacing;
  // Short ropes are held tauter than long ones; the factor takes effect next frame.
  lineLengthMultifly = Mathf::Clamp(0.8f + 0.1f * spacing, 0.8f, 1.0f);
}

void RopeBridge::DrawRope() {
  if (!lineRenderer) return;
  lineRenderer->startWidth = lineWidth;
  lineRenderer->endWidth = lineWidth;
  std::vector<Vector3> points;
  points.reserve(ropeSegments.size());
  for (const RopeSegment& s : ropeSegments) points.emplace_back(s.posNow.x, s.posNow.y, 0.0f);
  lineRenderer->SetPositionCount(static_cast<int>(points.size()));
  lineRenderer->SetPositions(points);
}

void RopeBridge::Simulate() {
  if (!StartPoint || !EndPoint || ropeSegments.empty()) return;
  const float dt = Time::fixedDeltaTime();
  for (size_t i = 1; i < ropeSegments.size(); ++i) {
    RopeSegment& s = ropeSegments[i];
    const Vector2 velocity = s.posNow - s.posOld;
    s.posOld = s.posNow;
    s.posNow = s.posNow + velocity + Vector2(0.0f, -kGravity) * dt;
  }
  // The ends stay put for the whole step, so they are read once for all the passes.
  const Vector2 start = InPlane(*StartPoint), end = InPlane(*EndPoint);
  int pass = 0;
  for (; pass + kPassesAtOnce <= kConstraintPasses; pass += kPassesAtOnce) PullTogether(start, end, kPassesAtOnce);
  if (pass < kConstraintPasses) PullTogether(start, end, kConstraintPasses - pass);
}

void RopeBridge::ApplyConstraint() {
  if (!StartPoint || !EndPoint || ropeSegments.empty()) return;
  PullTogether(InPlane(*StartPoint), InPlane(*EndPoint), 1);
}

namespace {

// One pair of one pass: pull a and b back to the rest spacing.
inline void PullPair(Vector2& a, Vector2& b, float rest, bool first) {
  const Vector2 apart = a - b;
  const float dist = apart.magnitude();
  const float error = Mathf::Abs(dist - rest);
  // The unit vector towards a when too far apart, towards b when too close: one length serves
  // both, and too short a gap has no direction at all.
  Vector2 direction;
  if (dist > Mathf::kEpsilon) {
    if (dist > rest) {
      direction = Vector2(apart.x / dist, apart.y / dist);
    } else if (dist < rest) {
      direction = Vector2(-apart.x / dist, -apart.y / dist);
    }
  }
  const Vector2 change = direction * error;
  if (first) {
    // The first point stays on the chest.
    b += change;
  } else {
    a -= change * 0.5f;
    b += change * 0.5f;
  }
}

}  // namespace

// `passes` passes, run as a wavefront: pass q works on pair j as soon as pass q - 1 is done with
// pair j + 1, the last moment either pass's points change hands. Every pair then sees exactly the
// values it would see pass after pass, but the passes' chains of square roots and divisions
// overlap instead of waiting on each other.
void RopeBridge::PullTogether(const Vector2& start, const Vector2& end, int passes) {
  RopeSegment* points = ropeSegments.data();
  const int count = static_cast<int>(ropeSegments.size());
  const float rest = ropeSegLen;
  if (count < 1 || passes < 1) return;
  // Nothing moves the first point once it is pinned, so it is pinned once.
  points[0].posNow = start;
  points[count - 1].posNow = end;
  if (count < 2) return;
  const int lastPair = count - 2;
  auto step = [&](int k) {
    for (int q = 0; q < passes; ++q) {
      const int j = k - q;
      if (j < 0) break;
      if (j > lastPair) continue;
      PullPair(points[j].posNow, points[j + 1].posNow, rest, j == 0);
      // The next pass pins the last point again once this one has let go of it.
      if (j == lastPair && q + 1 < passes) points[count - 1].posNow = end;
    }
  };
  int k = 0;
  // In the middle of the rope every pass of a full wavefront has a pair to work on.
  if (passes == kPassesAtOnce) {
    for (; k < kPassesAtOnce; ++k) step(k);
    for (; k < lastPair; ++k) {
      PullPair(points[k].posNow, points[k + 1].posNow, rest, false);
      for (int q = 1; q < kPassesAtOnce; ++q) PullPair(points[k - q].posNow, points[k - q + 1].posNow, rest, false);
    }
  }
  for (; k <= lastPair + passes - 1; ++k) step(k);
}

}  // namespace deepcast
