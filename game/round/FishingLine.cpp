#include "game/round/FishingLine.h"

#include "engine/core/Log.h"

namespace deepcast {

void FishingLine::Awake() {
  if (!line || !startPoint || !endPoint) {
    Log::Warning("[FishingLine] {} needs its line, rod tip and hook", name());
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
