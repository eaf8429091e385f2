// The sea as a player sees it at depth, found in the picture: the water fills everything below
// the surface line at every camera (no sky shows through), the deep is blue rather than black,
// and every fish in view stands out brighter than the water it covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "GameRun.h"
#include "app/GameView.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/OffscreenTarget.h"
#include "game/round/FishingHook.h"
#include "game/sea/Fish.h"

namespace deepcast {
namespace {

// A save with the longest line, so a cast sinks the hook to the bottom of the sea.
constexpr const char* kDeepSave =
    R"({"money":5000,"needleUpgrade":4,"lineUpgrade":20,"reelUpgrade":3,"sound":1.0,"haptic":1.0})";
// The surface's bright edge: the line the water must fill up to.
constexpr float kSurfaceLineZ = 0.45f;

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Luma(const std::array<uint8_t, 4>& p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

class SeaLook : public test::GameRun {
 protected:
  void StartDeepDive() {
    std::ofstream(dir() / "playerFishingData") << kDeepSave;
    std::string problem;
    ASSERT_TRUE(session_.Start(Settings(), &problem)) << problem;
    ASSERT_TRUE(session_.RunUntilGameScene(&problem)) << problem;
    ScriptError error;
    auto script = ParseScript("at 0.5 tap StartButton\n", &error);
    ASSERT_TRUE(script) << error.Text();
    ScriptRunner(session_, *script, [](const std::string&) {}).Run();
  }
  // Runs frames until the hook is at least `depth` metres down (false if it never gets there).
  bool SinkTo(float depth) {
    for (int i = 0; i < 60 * GameSession::kFramesPerSecond; ++i) {
      if (FishingHook::instance && FishingHook::instance->transform().position().y <= -depth) return true;
      session_.Frame();
    }
    return false;
  }
  DrawSystem& draw() { return session_.engine().System<DrawSystem>(); }
  // The water's colour and every fish in view against the water it covers, in the frame as drawn now.
  void LookAtTheDeep();
  GameSession session_;
};

// The screen row of the surface line, as the camera sees it (may lie above or below the picture).
float SurfaceRow(const Camera& camera) {
  const Vector3 eye = camera.transform().position();
  return camera.WorldToScreenPoint({eye.x, 0, kSurfaceLineZ}).y;
}

TEST_F(SeaLook, NoSkyShowsBelowTheSurfaceAtAnyDepthOfTheDive) {
  StartDeepDive();
  DrawSystem& d = draw();
  ASSERT_TRUE(d.skyGradient);
  const Color top = d.skyTop, bottom = d.skyBottom;
  // From the first metres, where the surface line is on screen, to the end of the longest line.
  for (float depth : {2.0f, 4.0f, 7.0f, 11.0f, 15.0f, 25.0f, 45.0f, 70.0f, 95.0f, 108.5f}) {
    ASSERT_TRUE(SinkTo(depth)) << "the hook never reached " << depth << " m";
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    OffscreenTarget usual(540, 960), marked(540, 960);
    ASSERT_TRUE(d.DrawFrame(usual));
    // The same frame with a sky no sea colour comes near: any pixel that changes showed sky.
    d.skyTop = d.skyBottom = Color(1, 0, 1, 1);
    ASSERT_TRUE(d.DrawFrame(marked));
    d.skyTop = top;
    d.skyBottom = bottom;
    const int first = std::max(0, static_cast<int>(SurfaceRow(*camera)) + 2);
    int sky = 0, firstSkyRow = -1;
    for (int y = first; y < usual.height(); y += 3) {
      for (int x = 0; x < usual.width(); x += 3) {
        if (usual.ReadPixel(x, y) != marked.ReadPixel(x, y)) {
          if (sky++ == 0) firstSkyRow = y;
        }
      }
    }
    EXPECT_EQ(sky, 0) << "sky below the surface with the hook at " << depth << " m (surface row " << first - 2
                      << "), first at row " << firstSkyRow;
  }
}

TEST_F(SeaLook, TheDeepIsBlueAndEveryFishInViewIsBrighterThanItsWater) {
  StartDeepDive();
  // Through the two deepest bands, where the darkest species live.
  for (float depth : {62.0f, 75.0f, 80.0f}) {
    SCOPED_TRACE(testing::Message() << "the hook at " << depth << " m");
    ASSERT_TRUE(SinkTo(depth));
    LookAtTheDeep();
  }
}

void SeaLook::LookAtTheDeep() {
  DrawSystem& d = draw();
  OffscreenTarget with(540, 960);
  ASSERT_TRUE(d.DrawFrame(with));
  if (const char* out = std::getenv("DEEPCAST_DRAW_OUT")) with.SavePng(std::string(out) + "/deep.png");

  // The water's colour is the one most pixels of the middle band have: visibly blue, not black.
  std::map<uint32_t, int> counts;
  for (int y = with.height() / 4; y < with.height() * 3 / 4; y += 4) {
    for (int x = 0; x < with.width(); x += 4) {
      const auto p = with.ReadPixel(x, y);
      ++counts[static_cast<uint32_t>(p[0] / 8) << 16 | static_cast<uint32_t>(p[1] / 8) << 8 | (p[2] / 8)];
    }
  }
  const uint32_t water =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const int r = static_cast<int>(water >> 16) * 8, b = static_cast<int>(water & 0xff) * 8;
  EXPECT_GE(b, 48) << "the deep water is too dark to read as blue";
  EXPECT_GE(b - r, 30) << "the deep water is not blue";

  // Each fish against the water it covers: the pixels that change when it is hidden, as drawn
  // with it and as they are without it.
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  int looked = 0;
  for (Fish* fish : GameView::SeaFish()) {
    SceneObject& o = fish->sceneObject();
    const Vector3 at = camera->WorldToScreenPoint(o.transform().position());
    if (at.z <= 0 || at.x < -60 || at.y < -60 || at.x > with.width() + 60.0f || at.y > with.height() + 60.0f) continue;
    OffscreenTarget without(with.width(), with.height());
    o.SetActive(false);
    d.DrawFrame(without);
    o.SetActive(true);
    std::vector<double> fishLuma, waterLuma;
    for (int y = 0; y < with.height(); y += 2) {
      for (int x = 0; x < with.width(); x += 2) {
        const auto a = with.ReadPixel(x, y), w = without.ReadPixel(x, y);
        if (a == w) continue;
        fishLuma.push_back(Luma(a));
        waterLuma.push_back(Luma(w));
      }
    }
    if (fishLuma.size() < 6) continue;  // hidden behind the interface or only an edge on screen
    ++looked;
    // Medians: a bright eye or lure on a body as dark as the water does not make a fish readable.
    const double drawn = Median(fishLuma), behind = Median(waterLuma);
    EXPECT_GT(drawn, behind * 1.25 + 4) << o.name << " at (" << at.x << ", " << at.y << "): " << drawn
                                        << " against water of " << behind;
  }
  EXPECT_GE(looked, 1) << "no fish in view to look at";
}

}  // namespace
}  // namespace deepcast
