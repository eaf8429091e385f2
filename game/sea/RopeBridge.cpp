#include "game/sea/RopeBridge.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/ChainPasses.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"
#include "game/sea/FishPool.h"

namespace deepcast {
namespace {

constexpr float kGravity = 1.0f;  // rope units per second, per step: a slow, soft sag

// The rope's current points, for the chain passes.
ChainPoints Points(std::vector<RopeSegment>& segments) {
  return segments.empty() ? ChainPoints{} : ChainPoints{&segments.front().posNow, sizeof(RopeSegment)};
}

Vector2 InPlane(const Transform& t) {
  const Vector3 p = t.position();
  return {p.x, p.y};
}

}  // namespace

void RopeBridge::Awake() {
  lineRenderer = GetComponent<LineRenderer>();
  CheckWired("[RopeBridge]", name(), {{"lineRenderer", bool(lineRenderer)}});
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

// The rope only hangs to be seen: nothing else reads its points, so a run that draws nothing
// leaves it where it was made.
void RopeBridge::Update() {
  if (Application::drawsNothing()) return;
  UpdateRestLength();
  DrawRope();
}

void RopeBridge::FixedUpdate() {
  if (!Application::drawsNothing()) Simulate();
}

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
  PullTogether(InPlane(*StartPoint), InPlane(*EndPoint), kConstraintPasses);
}

void RopeBridge::ApplyConstraint() {
  if (!StartPoint || !EndPoint || ropeSegments.empty()) return;
  PullTogether(InPlane(*StartPoint), InPlane(*EndPoint), 1);
}

void RopeBridge::PullTogether(const Vector2& start, const Vector2& end, int passes) {
  RunConstraintPasses(Points(ropeSegments), static_cast<int>(ropeSegments.size()), ropeSegLen, start, end, passes);
}

}  // namespace deepcast
