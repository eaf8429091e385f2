#include "game/round/FishingLine.h"

#include "engine/core/Assert.h"

namespace deepcast {

void FishingLine::Awake() {
  if (!CheckWired("[FishingLine]", name(),
                  {{"line", bool(line)}, {"startPoint", bool(startPoint)}, {"endPoint", bool(endPoint)}})) {
    return;
  }
  // A line authored without its two points would refuse every point written to it.
  if (line->positionCount() < 2) line->SetPositionCount(2);
}

void FishingLine::Update() {
  if (!line || !startPoint || !endPoint) return;
  line->SetPosition(0, startPoint->position());
  line->SetPosition(1, endPoint->position());
}

}  // namespace deepcast
