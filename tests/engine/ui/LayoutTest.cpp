// Layouts that hold on every screen shape: the Expand canvas, pinned and spanned elements, the
// safe area, and the overlap checks a layout test leans on.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/ui/Layout.h"

namespace deepcast::testing {
namespace {

using Layout::kBottom;
using Layout::kBottomLeft;
using Layout::kCentre;
using Layout::kTop;
using Layout::kTopLeft;
using Layout::kTopRight;

class UILayout : public UiTest {};

// On any shape the Expand canvas holds the whole 1080 x 1920 reference, and only ever grows past it.
TEST_F(UILayout, TheExpandCanvasHoldsTheReferenceOnEveryShape) {
  canvas->scaleMode = CanvasScaleMode::Expand;
  const struct {
    int w, h;
    float scale;
  } shapes[] = {{540, 960, 0.5f},
                {443, 960, 443 / 1080.0f},
                {360, 800, 360 / 1080.0f},
                {768, 1024, 1024 / 1920.0f},
                {960, 540, 540 / 1920.0f}};
  for (const auto& s : shapes) {
    Screen::SetSize(s.w, s.h);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.scale) << s.w << "x" << s.h;
    EXPECT_GE(canvas->size().x, 1080 - 1e-2f) << s.w << "x" << s.h;
    EXPECT_GE(canvas->size().y, 1920 - 1e-2f) << s.w << "x" << s.h;
  }
}

// Pinned to each corner or edge, an element keeps its distance from those edges whatever the
// screen, and stretched across it keeps its insets.
TEST_F(UILayout, PinnedAndSpannedElementsFollowTheirEdges) {
  canvas->scaleMode = CanvasScaleMode::Expand;
  RectTransform* topLeft = Element("TL", {});
  RectTransform* topRight = Element("TR", {});
  RectTransform* bottom = Element("B", {});
  RectTransform* centre = Element("C", {});
  RectTransform* across = Element("Across", {});
  Layout::Pin(*topLeft, kTopLeft, {20, 30}, {100, 50});
  Layout::Pin(*topRight, kTopRight, {20, 30}, {100, 50});
  Layout::Pin(*bottom, kBottom, {0, 40}, {200, 60});
  Layout::Pin(*centre, kCentre, {10, -20}, {80, 80});
  Layout::SpanWidth(*across, kTop, 100, 40, 25, 35);
  for (const std::pair<int, int>& size : {std::pair{540, 960}, std::pair{443, 960}, std::pair{960, 540}}) {
    const int w = size.first, h = size.second;  // a lambda cannot capture a structured binding in clang 14
    Screen::SetSize(w, h);
    const float k = canvas->scaleFactor(), W = static_cast<float>(w), H = static_cast<float>(h);
    auto near = [&](Rect got, Rect want) {
      EXPECT_NEAR(got.x, want.x, 0.01f) << w << "x" << h;
      EXPECT_NEAR(got.y, want.y, 0.01f) << w << "x" << h;
      EXPECT_NEAR(got.width, want.width, 0.01f) << w << "x" << h;
      EXPECT_NEAR(got.height, want.height, 0.01f) << w << "x" << h;
    };
    near(topLeft->ScreenRect(), {20 * k, 30 * k, 100 * k, 50 * k});
    near(topRight->ScreenRect(), {W - 120 * k, 30 * k, 100 * k, 50 * k});
    near(bottom->ScreenRect(), {W / 2 - 100 * k, H - 100 * k, 200 * k, 60 * k});
    near(centre->ScreenRect(), {W / 2 - 30 * k, H / 2 - 20 * k, 80 * k, 80 * k});
    near(across->ScreenRect(), {25 * k, 100 * k, W - 60 * k, 40 * k});
  }
}

// The layout pass is skipped while nothing it reads has changed. A panel that grows still moves
// the child pinned to its corner at the next frame, two canvases matching different sides keep
// their own scales, and after every frame nothing the pass keeps differs from a fresh one.
TEST_F(UILayout, AKeptLayoutFollowsAParentsNewSizeAndEachCanvasKeepsItsOwnScale) {
  RectTransform* panel = Element("Panel", {400, 200});
  RectTransform* corner = Element("Corner", {20, 20}, {}, &panel->sceneObject());
  corner->anchorMin = corner->anchorMax = {1, 1};
  corner->SetAnchoredPosition({-10, -10});
  SceneObject* second = engine.activeScene().CreateObject("WidthCanvas");
  second->AddComponent<RectTransform>();
  Canvas* byWidth = second->AddComponent<Canvas>();
  byWidth->matchWidthOrHeight = 0;
  Screen::SetSize(540, 1200);  // narrower than the reference, so the two matches differ
  const auto frames = [&](const char* when) {
    for (int f = 0; f < 3; ++f) {
      engine.Tick(1 / 60.0f);
      ASSERT_EQ(engine.StaleCache(), "") << when << ", frame " << f;
    }
  };
  frames("at the start");
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1200 / 1920.0f);
  EXPECT_FLOAT_EQ(byWidth->scaleFactor(), 540 / 1080.0f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1200 / 1920.0f);
  EXPECT_EQ(corner->transform().localPosition(), Vector3(190, 90, 0));
  panel->sizeDelta = {600, 300};
  frames("after the panel grew");
  EXPECT_EQ(corner->transform().localPosition(), Vector3(290, 140, 0));
}

// Objects joining the scene elsewhere every frame move the engine's versions; the kept layout
// still notices what changed under the canvas: a hand-made move, a new parent that leaves the
// elements in the same order, a branch switched off.
TEST_F(UILayout, AKeptLayoutSeesItsOwnTreeChangeWhileObjectsComeAndGoElsewhere) {
  RectTransform* panel = Element("Panel", {400, 200});
  RectTransform* inner = Element("Inner", {100, 50}, {}, &panel->sceneObject());
  RectTransform* corner = Element("Corner", {20, 20}, {}, &inner->sceneObject());
  corner->anchorMin = corner->anchorMax = {1, 1};
  corner->SetAnchoredPosition({-5, -5});
  int made = 0;
  const auto frames = [&](const char* when) {
    for (int f = 0; f < 3; ++f) {
      SceneObject* elsewhere = engine.activeScene().CreateObject("Elsewhere" + std::to_string(made++));
      elsewhere->AddComponent<RectTransform>();
      elsewhere->transform().SetParent(nullptr);
      engine.Tick(1 / 60.0f);
      ASSERT_EQ(engine.StaleCache(), "") << when << ", frame " << f;
    }
  };
  frames("at the start");
  EXPECT_EQ(corner->transform().localPosition(), Vector3(45, 20, 0));

  inner->transform().SetLocalPosition({30, 0, 0});
  frames("after a hand-made move");
  EXPECT_EQ(inner->anchoredPosition(), Vector2(30, 0));

  // Panel, Inner, Corner either way: the order of the elements alone cannot tell.
  corner->transform().SetParent(&panel->transform(), false);
  frames("after the corner moved up to the panel");
  EXPECT_EQ(corner->transform().localPosition(), Vector3(195, 95, 0));

  corner->sizeDelta = {40, 40};
  panel->sizeDelta = {600, 300};
  frames("after the panel grew");
  EXPECT_EQ(corner->transform().localPosition(), Vector3(295, 145, 0));

  // A query syncs the panel alone: it is settled at its new size, its corner is not.
  panel->sizeDelta = {500, 250};
  EXPECT_EQ(panel->anchoredPosition(), Vector2(0, 0));
  frames("after the panel was resized and asked for its position");
  EXPECT_EQ(corner->transform().localPosition(), Vector3(245, 120, 0));

  inner->sceneObject().SetActive(false);
  frames("with the inner branch off");
  panel->sizeDelta = {400, 200};
  frames("after the panel shrank back");
  EXPECT_EQ(corner->transform().localPosition(), Vector3(195, 95, 0));
}

TEST_F(UILayout, TheSafeAreaKeepsItsMarginAndTheScreensInsets) {
  canvas->scaleMode = CanvasScaleMode::Expand;
  Screen::SetSize(540, 960);
  Screen::SetSafeAreaInsets({0, 40, 0, 20});  // a notch above, a gesture bar below (pixels)
  RectTransform* safe = Element("Safe", {});
  auto* area = safe->sceneObject().AddComponent<SafeArea>();
  area->margin = 10;
  area->Apply();
  const Rect r = safe->ScreenRect();  // canvas units are half pixels here
  EXPECT_NEAR(r.x, 5, 0.01f);
  EXPECT_NEAR(r.y, 45, 0.01f);
  EXPECT_NEAR(r.xMax(), 535, 0.01f);
  EXPECT_NEAR(r.yMax(), 935, 0.01f);
  RectTransform* corner = Element("Corner", {}, {}, &safe->sceneObject());
  Layout::Pin(*corner, kBottomLeft, {0, 0}, {40, 20});
  EXPECT_NEAR(corner->ScreenRect().x, 5, 0.01f);
  EXPECT_NEAR(corner->ScreenRect().yMax(), 935, 0.01f);
}

TEST(LayoutChecks, OverlapAndInsideAgreeWithTheirEdges) {
  const Rect a(0, 0, 10, 10);
  EXPECT_TRUE(Layout::Overlap(a, {5, 5, 10, 10}));
  EXPECT_FALSE(Layout::Overlap(a, {10, 0, 5, 5}));  // touching edges do not overlap
  EXPECT_FALSE(Layout::Overlap(a, {3, 3, 0, 4}));   // nor does nothing
  EXPECT_TRUE(Layout::Inside({1, 1, 8, 8}, a));
  EXPECT_TRUE(Layout::Inside({-0.4f, 0, 10.4f, 10}, a));  // half a pixel of rounding
  EXPECT_FALSE(Layout::Inside({-2, 0, 5, 5}, a));
}

}  // namespace
}  // namespace deepcast::testing
