#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/ui/RectTransformUtility.h"

namespace deepcast::testing {
namespace {

class UILayout : public UiTest {};

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-2) << "y";
}

TEST_F(UILayout, ScreenPointsConvertIntoAStretchedRectOnAnyScreenSize) {
  struct Case {
    Vector2 screenSize, screenPoint, local;
  };
  // Match height: a 540 × 960 window halves everything, a landscape window shows a wider canvas.
  const Case cases[] = {
      {{1080, 1920}, {540, 960}, {0, 0}},       {{1080, 1920}, {0, 0}, {-540, 960}},
      {{1080, 1920}, {1080, 1920}, {540, -960}}, {{540, 960}, {405, 240}, {270, 480}},
      {{1920, 1080}, {0, 1080}, {-1706.667f, -960}},
  };
  RectTransform* field = FullScreen("TouchField");
  for (const Case& c : cases) {
    Screen::SetSize(int(c.screenSize.x), int(c.screenSize.y));
    Vector2 local{123, 456};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*field, c.screenPoint, nullptr, local));
    ExpectNear(local, c.local);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*field, c.screenPoint));
  }
}

TEST_F(UILayout, JoystickPlacedAtTheLocalPointSitsUnderTheFinger) {
  Screen::SetSize(540, 960);
  RectTransform* field = FullScreen("TouchField");
  RectTransform* background = Element("joystick_Background", {260, 260}, {}, &field->sceneObject());
  const Vector2 finger{400, 700};

  Vector2 p;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*field, finger, nullptr, p));
  background->transform().SetLocalPosition({p.x, p.y, 0});

  ExpectNear(background->ScreenRect().center(), finger);
  ExpectNear(background->anchoredPosition(), p);  // centre anchors in a centred parent: the same numbers
  const Rect onCanvas = background->CanvasRect();
  ExpectNear(onCanvas.center(), {800, 520});  // canvas units, bottom-left origin, y up
  ExpectNear(onCanvas.size(), {260, 260});
}

TEST_F(UILayout, ConversionFailsWhenThePointCannotReachTheRectPlane) {
  RectTransform* flat = Element("Flat", {200, 200});
  RectTransform* edgeOn = Element("EdgeOn", {200, 200});
  edgeOn->transform().SetLocalEulerAngles({0, 90, 0});
  RectTransform* parent = Element("Squashed", {200, 200});
  RectTransform* child = Element("Child", {100, 100}, {}, &parent->sceneObject());
  parent->transform().SetLocalScale({0, 1, 1});

  Vector2 local{7, 7};
  EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*flat, {560, 950}, nullptr, local));
  ExpectNear(local, {20, 10});
  for (RectTransform* rt : {edgeOn, child}) {
    local = {7, 7};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {540, 960}, nullptr, local))
        << rt->name();
    EXPECT_EQ(local, Vector2::zero());
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {540, 960}));
  }
}

TEST_F(UILayout, CameraCanvasFillsTheViewAndFailsBehindTheEye) {
  SceneObject* eye = engine.activeScene().CreateObject("UICamera");
  eye->transform().SetPosition({0, 0, -10});
  canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  canvas->worldCamera = eye->AddComponent<Camera>();
  canvas->planeDistance = 5;
  RectTransform* field = FullScreen("TouchField");
  RectTransform* edgeOn = Element("EdgeOn", {200, 200});
  edgeOn->transform().SetLocalEulerAngles({0, 90, 0});

  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*field, {540, 960}, nullptr, local));
  ExpectNear(local, {0, 0});
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*field, {270, 480}, nullptr, local));
  ExpectNear(local, {-270, 480});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*edgeOn, {540, 960}, nullptr, local));

  canvas->planeDistance = -5;
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*field, {540, 960}, nullptr, local));
  EXPECT_EQ(local, Vector2::zero());
}

TEST_F(UILayout, CornerAnchoredElementFollowsItsCornerWhenTheScreenResizes) {
  RectTransform* money = Element("MoneyText", {300, 80});
  money->anchorMin = money->anchorMax = {0, 1};
  money->pivot = {0, 1};
  money->SetAnchoredPosition({40, -40});
  ExpectNear(money->ScreenRect().min(), {40, 40});

  Screen::SetSize(1920, 1080);  // a wider canvas: the top-left corner moves away from the centre
  ExpectNear(money->anchoredPosition(), {40, -40});
  ExpectNear(money->ScreenRect().min(), {22.5f, 22.5f});  // 40 units at 0.5625 px per unit

  // A direct write to the transform is the new truth.
  money->transform().SetLocalPosition({0, 0, 0});
  const Vector2 corner = money->AnchorReference();
  ExpectNear(money->anchoredPosition(), -corner);
}

TEST_F(UILayout, FrameLayoutStillFollowsEveryChangeOnceSettled) {
  // The frame's layout pass is skipped while nothing has changed; each step below changes one
  // thing and reads the Transform straight after a frame, before any query could sync it.
  RectTransform* panel = Element("Panel", {400, 400});
  RectTransform* other = Element("Other", {100, 100});
  RectTransform* badge = Element("Badge", {20, 20}, {}, &panel->sceneObject());
  badge->anchorMin = badge->anchorMax = {1, 1};
  badge->SetAnchoredPosition({-10, -10});
  auto local = [&] {
    const Vector3 p = badge->transform().localPosition();
    return Vector2(p.x, p.y);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    Vector2 expected;
  };
  const Step steps[] = {
      {"nothing", [] {}, {190, 190}},
      {"parent resized", [&] { panel->sizeDelta = {600, 400}; }, {290, 190}},
      {"own anchors moved", [&] { badge->anchorMin = badge->anchorMax = {0, 1}; }, {-310, 190}},
      {"parent resized while switched off",
       [&] {
         badge->sceneObject().SetActive(false);
         panel->sizeDelta = {400, 400};
         engine.Tick(1 / 60.f);
         badge->sceneObject().SetActive(true);
       },
       {-210, 190}},
      {"moved to another parent", [&] { badge->transform().SetParent(&other->transform(), false); }, {-60, 40}},
      {"written directly, then the parent resized",
       [&] {
         badge->transform().SetLocalPosition({0, 0, 0});
         engine.Tick(1 / 60.f);
         other->sizeDelta = {200, 200};
       },
       {-50, 50}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (int i = 0; i < 3; ++i) engine.Tick(1 / 60.f);
    ExpectNear(local(), step.expected);
  }
  // The screen resized: an element anchored to the canvas's corner goes with the corner.
  RectTransform* corner = Element("Corner", {20, 20});
  corner->anchorMin = corner->anchorMax = {0, 1};
  corner->SetAnchoredPosition({40, -40});
  engine.Tick(1 / 60.f);
  Screen::SetSize(1920, 1080);
  engine.Tick(1 / 60.f);
  const Vector3 p = corner->transform().localPosition();
  ExpectNear({p.x, p.y}, {-1706.667f + 40, 920});
}

}  // namespace
}  // namespace deepcast::testing
