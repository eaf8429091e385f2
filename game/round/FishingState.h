#pragma once
// Where a round stands. The round itself runs on the flags of FishingLogic,
// FishingRod and FishingHook; this value is kept for the scene and stays Ready.

namespace deepcast {

enum class FishingState : int { Ready = 0, Fishing = 1, End = 2 };

}  // namespace deepcast
