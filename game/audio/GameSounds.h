#pragma once
// The game's own music and effects, rendered by the synthesiser and shared. Each is rendered
// only when it is first heard through a device, or ahead of that on a worker (RenderAhead); a
// run without a device never renders them. Music: a calm main theme and two boss tracks, each a seamless loop.
// Effects: the cast, the splash, the reel, a catch, a coin, a button press, an upgrade bought, a
// tap on what cannot be bought, and a species' first catch.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "game/audio/Sound.h"

namespace deepcast {

class GameSounds {
 public:
  static constexpr const char* kMainTheme = "main";
  static constexpr const char* kBoss2 = "boss2";
  static constexpr const char* kBoss3 = "boss3";
  static constexpr const char* kCast = "cast";
  static constexpr const char* kSplash = "splash";
  static constexpr const char* kReel = "reel";
  static constexpr const char* kCatch = "catch";
  static constexpr const char* kCoin = "coin";
  static constexpr const char* kButton = "button";
  static constexpr const char* kPurchase = "purchase";
  static constexpr const char* kRefuse = "refuse";
  static constexpr const char* kFirstCatch = "firstcatch";

  // The tracks, looping and marked as music, routed to `group`.
  static std::vector<Sound> MusicTracks(const AudioMixerGroupPtr& group = nullptr);
  // The effects, routed to `group`.
  static std::vector<Sound> Effects(const AudioMixerGroupPtr& group = nullptr);
  // One clip by its name; none for a name the game does not have.
  static AudioClipPtr Clip(const std::string& name);
  // Starts rendering the effects and the music on a worker thread, so that the first sound
  // played through a device is ready by then (the splash lasts longer than the rendering).
  // Once per run.
  static void RenderAhead();
};

}  // namespace deepcast
