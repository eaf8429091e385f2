#pragma once
// A second front on the settings panel: opens and closes it and labels the two switches.
// It keeps no sliders of its own; they are the data manager's, the panel's real switches.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace deepcast {

class Setting : public Component {
 public:
  Ref<SceneObject> setting;  // the panel
  Ref<Text> soundSliderHandleText;
  Ref<Text> hapticSliderHandleText;

  Slider* soundSlider() const;  // null without a data manager
  Slider* hapticSlider() const;

  void SettingOnOff();
  void OnSoundChangeValue();
  void OnHapticChangeValue();
};

}  // namespace deepcast
