#pragma once
// Read by: the scene builders and the content tests.
//
// The scene's layers. Fish never collide with each other or with the scenery, and the schools'
// obstacle rays see only the rocks and weed.
namespace deepcast::Layers {

inline constexpr int kDefault = 0;
inline constexpr int kInterface = 5;
inline constexpr int kFish = 8;
inline constexpr int kObstacles = 9;
inline constexpr int kHook = 10;
inline constexpr int kEffects = 11;  // splashes, bubbles, glows: left out of picture mode

inline constexpr int Mask(int layer) { return 1 << layer; }

}  // namespace deepcast::Layers
