/*
 * Drives a slider through its setters and through queued pointer events, and checks its value, its
 * handle and the changes it reports. The fixture builds a 400-wide track with a 60-wide handle and
 * records each reported value in one list, so a test can tell a repeated value from a real change.
 * With whole numbers on, the slider acts as a two-state switch, and a tap then means something
 * different from a tap on a plain slider.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Slider.h"

namespace deepcast::testing {
namespace {

class UISlider : public UiTest {
 protected:
  UISlider() {
    RectTransform* rt = Element("SoundSlider", {400, 60});  // spans screen x 340..740 at y 960
    rt->sceneObject().AddComponent<Image>();
    slider = rt->sceneObject().AddComponent<Slider>();
    RectTransform* area = FullScreen("Handle Slide Area", &rt->sceneObject());
    handle = Element("Handle", {60, 60}, {}, &area->sceneObject());
    handle->sceneObject().AddComponent<Image>();
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  Slider* slider = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> changes;
};

TEST_F(UISlider, ValueChangedFiresOncePerChangeAndNeverForTheSameValue) {
  slider->SetValue(0.25f);
  slider->SetValue(0.25f);
  slider->SetValue(2.0f);  // clamped to 1
  slider->SetValue(1.0f);
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);

  // The value is still 0.5 here, so rounding 0.4 down to 0 is a real change and is reported once.
  slider->wholeNumbers = true;
  changes.clear();
  slider->SetValue(0.4f);  // rounds to 0
  slider->SetValue(0.2f);  // still 0
  EXPECT_EQ(changes, (std::vector<float>{0.0f}));
}

TEST_F(UISlider, DraggingTheHandleMovesTheValueAndTheHandle) {
  using Type = PointerEvent::Type;
  // The 60-wide handle's centre travels 370..710: the value is read there, and the handle follows.
  Pointer(Type::Down, {540, 960});
  EXPECT_NEAR(slider->value(), 0.5f, 1e-4);
  // (625 - 370) / 340 = 0.75.
  Pointer(Type::Move, {625, 980});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
  EXPECT_NEAR(handle->ScreenRect().center().x, 625, 1e-2);
  Pointer(Type::Move, {900, 980});  // past the end
  Pointer(Type::Up, {900, 980});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // 0.5, 0.75 and 1: the release at the same spot as the last move adds no fourth.
  ASSERT_EQ(changes.size(), 3u);

  slider->interactable = false;
  // The left end of the track, which would give 0 if the slider still listened.
  Pointer(Type::Down, {340, 960});
  Pointer(Type::Up, {340, 960});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

// The handle never reaches past the track, at either end.
TEST_F(UISlider, TheHandleStaysInsideItsTrack) {
  for (float v : {0.0f, 1.0f}) {
    slider->SetValue(v);
    const Rect h = handle->ScreenRect(), track = slider->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_GE(h.xMin(), track.xMin() - 0.01f) << v;
    EXPECT_LE(h.xMax(), track.xMax() + 0.01f) << v;
  }
}

// A switch flips on a tap wherever it lands, and follows a drag; a plain slider jumps to the tap.
TEST_F(UISlider, ASwitchFlipsOnATapAndASliderMovesToIt) {
  using Type = PointerEvent::Type;
  slider->wholeNumbers = true;
  slider->SetValue(1.0f);
  // The first two taps land on the side the switch is already on, so reading the value from the
  // position would leave it unchanged; only a flip passes.
  for (Vector2 at : {Vector2(700, 960), Vector2(360, 960), Vector2(540, 960)}) {
    const float before = slider->value();
    Pointer(Type::Down, at);
    Pointer(Type::Up, at);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f - before) << "a tap at x " << at.x;
  }
  // Three flips from 1 end at 0, so the drag needs the switch turned on again.
  slider->SetValue(1.0f);
  Pointer(Type::Down, {700, 960});
  Pointer(Type::Move, {380, 960});
  // The move has already brought the value to 0, since 10 / 340 rounds down; a release treated as
  // a tap would flip it back to 1.
  Pointer(Type::Up, {380, 960});
  EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "a drag to the left end switches off, once";

  slider->wholeNumbers = false;
  Pointer(Type::Down, {370, 960});
  Pointer(Type::Up, {370, 960});
  EXPECT_NEAR(slider->value(), 0.0f, 1e-4);
  Pointer(Type::Down, {625, 960});
  Pointer(Type::Up, {625, 960});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
}

}  // namespace
}  // namespace deepcast::testing
