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

  slider->wholeNumbers = true;
  changes.clear();
  slider->SetValue(0.4f);  // rounds to 0
  slider->SetValue(0.2f);  // still 0
  EXPECT_EQ(changes, (std::vector<float>{0.0f}));
}

TEST_F(UISlider, DraggingTheHandleMovesTheValueAndTheHandle) {
  using Type = PointerEvent::Type;
  Pointer(Type::Down, {540, 960});
  EXPECT_NEAR(slider->value(), 0.5f, 1e-4);
  Pointer(Type::Move, {640, 980});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
  EXPECT_NEAR(handle->ScreenRect().center().x, 640, 1e-2);
  Pointer(Type::Move, {900, 980});  // past the end
  Pointer(Type::Up, {900, 980});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  ASSERT_EQ(changes.size(), 3u);

  slider->interactable = false;
  Pointer(Type::Down, {340, 960});
  Pointer(Type::Up, {340, 960});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

}  // namespace
}  // namespace deepcast::testing
