/*
 * Checks clips that draw their frames on demand, and the player that picks the current frame from
 * elapsed time. The clip tests call the clip directly. The player tests assign a clip, call Play,
 * move the engine on by a chosen number of seconds and read back the frame index. Grey levels
 * identify frames, so a picture can be checked against the index.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"

namespace deepcast {
namespace {

// Frame i is filled with grey level i/10, so a picture tells which frame it is.
std::shared_ptr<VideoClip> Counting(int frames, float rate, int* drawn = nullptr) {
  return std::make_shared<VideoClip>("Counting", 3, 2, frames, rate, [drawn](int i, VideoFrame& f) {
    if (drawn) ++*drawn;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) f.Set(x, y, Color(i / 10.0f, i / 10.0f, i / 10.0f));
    }
  });
}

TEST(VideoClip, DrawsEachFrameOnceWrappingTheIndex) {
  int drawn = 0;
  auto clip = Counting(4, 2, &drawn);
  EXPECT_DOUBLE_EQ(clip->length(), 2.0);
  EXPECT_NEAR(clip->Frame(1).At(2, 1).r, 0.1f, 1.0f / 255);
  // With four frames, 5 wraps to 1 and -1 wraps to 3. Equal addresses show that the stored picture
  // is handed out again, so only frames 1 and 3 were ever drawn.
  EXPECT_EQ(&clip->Frame(5), &clip->Frame(1));
  EXPECT_EQ(&clip->Frame(-1), &clip->Frame(3));
  clip->Frame(1);
  EXPECT_EQ(drawn, 2);
}

TEST(VideoClip, ClampsBadShapesAndDrawsBlackWithoutAGenerator) {
  VideoClip clip("Empty", 0, -3, 0, 0, nullptr);
  EXPECT_EQ(clip.width(), 1);
  EXPECT_EQ(clip.height(), 1);
  EXPECT_EQ(clip.frameCount(), 1);
  EXPECT_GT(clip.frameRate(), 0);
  const Color c = clip.Frame(0).At(0, 0);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.a, 1);
  EXPECT_EQ(clip.Frame(0).At(7, 7).a, 0);  // outside the picture
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    player = engine.activeScene().CreateObject("Screen")->AddComponent<VideoPlayer>();
    engine.Tick(0);  // start
  }
  Engine engine;
  VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PlaysOnTheRealClockAndLoops) {
  player->clip = Counting(4, 4);  // one second
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  Time::SetTimeScale(0);  // a paused game does not freeze the video
  engine.Tick(0.5f);
  EXPECT_EQ(player->frame(), 2);
  EXPECT_NEAR(player->currentFrame()->At(0, 0).r, 0.2f, 1.0f / 255);
  engine.Tick(0.75f);
  // 0.5 s and 0.75 s make 1.25 s. The one-second clip wraps to 0.25 s, which at 4 frames a second
  // is frame 1.
  EXPECT_EQ(player->frame(), 1);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, WithoutLoopingStopsOnTheLastFrame) {
  player->clip = Counting(4, 4);
  player->isLooping = false;
  player->Play();
  engine.Tick(0.3f);
  engine.Tick(0.3f);
  engine.Tick(0.3f);
  // Three ticks reach 0.9 s, still inside the one-second clip; this fourth one passes its end.
  engine.Tick(0.3f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 3);
}

TEST_F(VideoPlayerTest, StopRewindsAndANewClipStartsAtItsFirstFrame) {
  auto first = Counting(8, 4);
  player->clip = first;
  player->Play();
  engine.Tick(0.5f);
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  engine.Tick(0.5f);
  EXPECT_EQ(player->frame(), 0);

  player->Play();
  engine.Tick(0.5f);
  player->clip = Counting(8, 4);  // swapped while playing
  player->Play();
  EXPECT_EQ(player->frame(), 0);
  player->clip = first;
  engine.Tick(0.25f);
  // A quarter second would be frame 1 at this rate, so the tick that notices the swap does not
  // count its own time towards the new clip.
  EXPECT_EQ(player->frame(), 0);  // swapped back under a playing player: from the start again
}

TEST_F(VideoPlayerTest, NothingPlaysWithoutAClipOrWhileDisabled) {
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), -1);
  EXPECT_EQ(player->currentFrame(), nullptr);
  player->clip = Counting(4, 4);
  player->Play();
  player->SetEnabled(false);
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
}  // namespace deepcast
