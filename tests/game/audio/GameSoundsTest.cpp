#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/audio/GameSounds.h"

namespace deepcast {
namespace {

float Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(1, s.size()))));
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

std::vector<std::string> Names(const std::vector<Sound>& sounds) {
  std::vector<std::string> out;
  for (const Sound& s : sounds) out.push_back(s.name);
  return out;
}

// Music and effects are rendered only when first needed, at the length the rendering gives them;
// rendered ahead on the worker, they are the same sounds.
TEST(GameSounds, SoundsAreRenderedOnlyWhenNeededAndAtTheirLength) {
  for (const Sound& e : GameSounds::Effects()) EXPECT_FALSE(e.clip->samplesMade()) << e.name;
  const AudioClipPtr boss3 = GameSounds::Clip(GameSounds::kBoss3);
  ASSERT_TRUE(boss3);
  EXPECT_FALSE(boss3->samplesMade());
  const float length = boss3->length();
  EXPECT_EQ(boss3->samples().size(), static_cast<size_t>(boss3->frames()));
  EXPECT_TRUE(boss3->samplesMade());
  EXPECT_FLOAT_EQ(boss3->length(), length);
  GameSounds::RenderAhead();
  const AudioClipPtr main = GameSounds::Clip(GameSounds::kMainTheme);
  EXPECT_GT(Rms(main->samples()), 0.03f);  // waits for the worker if it is not done yet
  EXPECT_EQ(GameSounds::Clip(GameSounds::kMainTheme), main);
}

TEST(GameSounds, TheMusicIsThreeLoopingTracks) {
  auto group = std::make_shared<AudioMixerGroup>("Music");
  auto tracks = GameSounds::MusicTracks(group);
  EXPECT_EQ(Names(tracks), (std::vector<std::string>{"main", "boss2", "boss3"}));
  for (const Sound& t : tracks) {
    ASSERT_TRUE(t.clip) << t.name;
    EXPECT_TRUE(t.loop && t.bgm) << t.name;
    EXPECT_EQ(t.audioMixerGroup, group);
    EXPECT_GT(t.volume, 0.0f);
    EXPECT_EQ(t.clip->name(), t.name);
    EXPECT_GT(t.clip->length(), 10.0f) << t.name;
    EXPECT_LT(t.clip->length(), 40.0f) << t.name;
    EXPECT_GT(Rms(t.clip->samples()), 0.03f) << t.name;
    EXPECT_LE(Peak(t.clip->samples()), 0.8f + 1e-5f) << t.name;
    // The loop point is seamless: no jump bigger than the music makes on its own.
    const auto& s = t.clip->samples();
    EXPECT_LT(std::abs(s.front() - s.back()), 0.05f) << t.name;
  }
}

TEST(GameSounds, TheEffectsAreShortAudibleAndDoNotLoop) {
  auto effects = GameSounds::Effects();
  EXPECT_EQ(Names(effects), (std::vector<std::string>{"cast", "splash", "reel", "catch", "coin", "button", "purchase",
                                                      "refuse", "firstcatch"}));
  for (const Sound& e : effects) {
    ASSERT_TRUE(e.clip) << e.name;
    EXPECT_FALSE(e.loop || e.bgm) << e.name;
    EXPECT_LE(e.clip->length(), 1.0f) << e.name;
    EXPECT_NEAR(Peak(e.clip->samples()), 0.8f, 1e-5f) << e.name;
    // Starts and ends quietly, so it never clicks.
    EXPECT_LT(std::abs(e.clip->samples().front()), 0.05f) << e.name;
    EXPECT_LT(std::abs(e.clip->samples().back()), 0.01f) << e.name;
  }
}

TEST(GameSounds, ClipsAreRenderedOnceAndUnknownNamesHaveNone) {
  EXPECT_EQ(GameSounds::Clip("coin"), GameSounds::Clip("coin"));
  EXPECT_EQ(GameSounds::Effects()[4].clip, GameSounds::Clip("coin"));
  EXPECT_FALSE(GameSounds::Clip("Coin"));
}

}  // namespace
}  // namespace deepcast
