#pragma once
// The sagging rope drawn between a chest and its mover: a chain of points in
// the sea plane moved by position-based (Verlet) steps and pulled back to
// their rest spacing, drawn with the line renderer on the rope's own object.
// It is only drawn; the chest's tow is the chest's own business.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/sea/RopeSegment.h"

namespace deepcast {

class RopeSteps;

class RopeBridge : public Component {
 public:
  static constexpr int kConstraintPasses = 50;  // per physics step, whatever the rope's length

  Ref<Transform> StartPoint;             // the chest
  Ref<Transform> EndPoint;               // the mover
  Ref<LineRenderer> lineRenderer;        // taken from the rope's own object on creation
  std::vector<RopeSegment> ropeSegments;  // first to last
  float ropeSegLen = 0.25f;              // rest spacing of neighbouring points; recomputed each frame
  int32_t segmentLength = 35;            // number of points
  float lineWidth = 0.1f;                // at both ends
  float distOfStartToEnd = 0.0f;         // last rest spacing computed
  float lineLengthMultifly = 0.8f;       // slack factor, 0.8 (short, taut) to 1 (long)

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // One pass of pinning the ends and pulling each pair back to ropeSegLen.
  void ApplyConstraint();

  // Inside the engine's fixed step the constraint passes wait until every FixedUpdate of the
  // step has run, to run beside the other ropes' (RopeSteps): the ends are read at FixedUpdate
  // all the same. True from then until they have run.
  bool passesPending() const { return pendingRun_ != nullptr; }

 private:
  friend class RopeSteps;
  void UpdateRestLength();
  void DrawRope();
  void Simulate();
  // Runs `passes` constraint passes with the ends at start and end.
  void PullTogether(const Vector2& start, const Vector2& end, int passes);
  // Runs this rope's waiting passes (and the other ropes' with them), if any.
  void RunPendingPasses();

  RopeSteps* pendingRun_ = nullptr;  // the list this rope's passes wait in
};

// The passes of every rope that stepped in this fixed step, run together once every FixedUpdate
// of the step has run: the sea's three ropes side by side take about two thirds of their time
// one after another.
class RopeSteps : public EngineSystem {
 public:
  ~RopeSteps() override;
  // First of the step's systems, so nothing (no trigger event) comes between the ropes' FixedUpdate
  // and their passes.
  int order() const override { return -200; }
  void OnFixedStep(float) override { Run(); }
  void Add(RopeBridge& rope, const Vector2& start, const Vector2& end);
  void Run();

 private:
  struct Waiting {
    Ref<RopeBridge> rope;
    Vector2 start, end;
    float rest;
    size_t points;  // how many the rope had when it stepped
  };
  std::vector<Waiting> waiting_;
};

}  // namespace deepcast
