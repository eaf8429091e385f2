#pragma once
// Read by: the content, which fills the default "VideoList" with these clips, and tests.
//
// The promotional clips of the publisher's other games, drawn by the game itself: two-second
// loops in the button's portrait shape, each cut like a tiny trailer: the game's title plate
// with a sheen across it, a moment of play, and a breathing play button.
#include <memory>

#include "engine/video/VideoClip.h"

namespace deepcast::PromoClips {

inline constexpr int kWidth = 96;
inline constexpr int kHeight = 170;
inline constexpr int kFrames = 48;
inline constexpr float kFrameRate = 24.0f;

// A runner hopping across rooftops, past coins, under a setting sun and a two-speed skyline.
std::shared_ptr<VideoClip> SkylineRun();
// Coloured balls orbiting a planet with trails, swelling and bursting in turn; a score bar fills.
std::shared_ptr<VideoClip> OrbitPop();
// A board of gems: a row lights up, clears in a flash and the row above drops into its place.
std::shared_ptr<VideoClip> TideTiles();

}  // namespace deepcast::PromoClips
