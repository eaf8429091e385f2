#pragma once
// The sagging rope drawn between a chest and its mover: a chain of points in
// the sea plane moved by position-based (Verlet) steps and pulled back to
// their rest spacing, drawn with the line renderer on the rope's own object.
// It is only drawn; the chest's tow is the chest's own business.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/sea/RopeSegment.h"

namespace deepcast {

class RopeBridge : public Component {
 public:
  static constexpr int kConstraintPasses = 50;  // per physics step, whatever the rope's length

  Ref<Transform> StartPoint;              // the chest
  Ref<Transform> EndPoint;                // the mover
  Ref<LineRenderer> lineRenderer;         // taken from the rope's own object on creation
  std::vector<RopeSegment> ropeSegments;  // first to last
  float ropeSegLen = 0.25f;               // rest spacing of neighbouring points; recomputed each frame
  int32_t segmentLength = 35;             // number of points
  float lineWidth = 0.1f;                 // at both ends
  float distOfStartToEnd = 0.0f;          // last rest spacing computed
  float lineLengthMultifly = 0.8f;        // slack factor, 0.8 (short, taut) to 1 (long)

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // One pass of pinning the ends and pulling each pair back to ropeSegLen.
  void ApplyConstraint();

 private:
  void UpdateRestLength();
  void DrawRope();
  void Simulate();
  // Runs `passes` constraint passes with the ends at start and end.
  void PullTogether(const Vector2& start, const Vector2& end, int passes);
};

}  // namespace deepcast
