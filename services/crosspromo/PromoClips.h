#pragma once
// Read by: the content, which fills the default "VideoList" with these clips, and tests.
//
// The promotional clips of the publisher's other games, drawn by the game itself: two-second
// loops in the button's portrait shape.
#include <memory>

#include "engine/video/VideoClip.h"

namespace deepcast::PromoClips {

inline constexpr int kWidth = 90;
inline constexpr int kHeight = 160;
inline constexpr int kFrames = 48;
inline constexpr float kFrameRate = 24.0f;

// A runner's skyline scrolling past under a setting sun.
std::shared_ptr<VideoClip> SkylineRun();
// Coloured balls circling a centre and popping in turn.
std::shared_ptr<VideoClip> OrbitPop();
// A grid of tiles rising and falling in a wave.
std::shared_ptr<VideoClip> TideTiles();

}  // namespace deepcast::PromoClips
