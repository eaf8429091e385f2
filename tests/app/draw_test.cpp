// What the drawn game looks like, found in the picture itself: the sea by its blue, and the hook and
// the fish by the pixels that change when each is taken out of the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "GameRun.h"
#include "app/Bot.h"
#include "app/GameView.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/OffscreenTarget.h"
#include "game/round/FishingHook.h"
#include "game/sea/Fish.h"

namespace deepcast {
namespace {

using Draw = test::GameRun;

// Sea water, lit or in the deep: blue well above red, never near white (foam, labels, the sky's haze).
bool IsSea(const std::array<uint8_t, 4>& p) { return p[2] > p[0] + 40 && p[2] > 60 && p[0] < 160; }

double SeaShare(OffscreenTarget& t, int top, int bottom) {
  long sea = 0, all = 0;
  for (int y = top; y < bottom; y += 4) {
    for (int x = 0; x < t.width(); x += 4, ++all) sea += IsSea(t.ReadPixel(x, y)) ? 1 : 0;
  }
  return all ? static_cast<double>(sea) / static_cast<double>(all) : 0.0;
}

// Pixels near `object`'s place on screen that change when it is hidden: what of it was drawn.
int DrawnPixels(SceneObject& object, OffscreenTarget& with) {
  const Camera* camera = Camera::main();
  if (!camera) return 0;
  const Vector3 at = camera->WorldToScreenPoint(object.transform().position());
  if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x >= static_cast<float>(with.width()) ||
      at.y >= static_cast<float>(with.height())) {
    return 0;
  }
  OffscreenTarget without(with.width(), with.height());
  object.SetActive(false);
  DrawSystem::Current().DrawFrame(without);
  object.SetActive(true);
  constexpr int kReach = 40;
  int changed = 0;
  for (int y = static_cast<int>(at.y) - kReach; y <= static_cast<int>(at.y) + kReach; ++y) {
    for (int x = static_cast<int>(at.x) - kReach; x <= static_cast<int>(at.x) + kReach; ++x) {
      if (with.ReadPixel(x, y) != without.ReadPixel(x, y)) ++changed;
    }
  }
  return changed;
}

// Keeps the picture for a person to look at when DEEPCAST_DRAW_OUT names a folder.
void Keep(OffscreenTarget& t, const char* name) {
  if (const char* dir = std::getenv("DEEPCAST_DRAW_OUT")) t.SavePng(std::string(dir) + "/" + name);
}

TEST_F(Draw, AutoplayShowsTheSeaTheHookAndFish) {
  GameSession session;
  std::string problem;
  ASSERT_TRUE(session.Start(Settings(), &problem)) << problem;
  ASSERT_TRUE(session.RunUntilGameScene(&problem)) << problem;
  Bot bot;
  for (int i = 0; i < 20 * GameSession::kFramesPerSecond; ++i) {
    bot.BeforeFrame(session);
    session.Frame();
  }
  auto target = std::make_shared<OffscreenTarget>();
  ASSERT_TRUE(target->valid());
  ASSERT_TRUE(DrawSystem::Current().DrawFrame(*target));
  Keep(*target, "autoplay-20s.png");

  // The water takes the lower part of the picture, whatever the bot is doing.
  EXPECT_GT(SeaShare(*target, target->height() * 3 / 4, target->height()), 0.7);

  ASSERT_NE(FishingHook::instance, nullptr);
  EXPECT_GT(DrawnPixels(FishingHook::instance->sceneObject(), *target), 4) << "the hook is not drawn";

  int drawnFish = 0, onScreen = 0;
  for (Fish* fish : GameView::SeaFish()) {
    const int pixels = DrawnPixels(fish->sceneObject(), *target);
    onScreen += pixels > 0 ? 1 : 0;
    if (pixels > 20) ++drawnFish;
  }
  EXPECT_GE(drawnFish, 1) << GameView::SeaFish().size() << " fish in the sea, " << onScreen << " seen";
}

TEST_F(Draw, AfterACastTheHookCameraShowsOnlySea) {
  ScriptError error;
  auto script = ParseScript("at 0.5 tap StartButton\nat 4 quit\n", &error);
  ASSERT_TRUE(script) << error.Text();
  GameSession session;
  std::string problem;
  ASSERT_TRUE(session.Start(Settings(), &problem)) << problem;
  ASSERT_TRUE(session.RunUntilGameScene(&problem)) << problem;
  ScriptRunner runner(session, *script, [](const std::string&) {});
  ASSERT_TRUE(runner.Run());
  ASSERT_EQ(CaptureState(session)["cameras"]["live"], "cvc_Hook");

  auto target = std::make_shared<OffscreenTarget>();
  ASSERT_TRUE(DrawSystem::Current().DrawFrame(*target));
  Keep(*target, "after-cast.png");
  // The interface lies over the top and bottom strips; between them the hook camera sees only water.
  EXPECT_GT(SeaShare(*target, target->height() / 4, target->height() * 7 / 8), 0.9);
  // No sky left anywhere along the middle band: every sampled row there is water at both edges.
  for (int y = target->height() / 4; y < target->height() * 3 / 4; y += 40) {
    EXPECT_TRUE(IsSea(target->ReadPixel(2, y))) << "row " << y;
    EXPECT_TRUE(IsSea(target->ReadPixel(target->width() - 3, y))) << "row " << y;
  }
}

}  // namespace
}  // namespace deepcast
