/*
 * Toggles the settings panel and answers the two switches: it reads the sliders through the data
 * manager's instance, labels its own handles and applies the value with the data manager's static
 * helpers.
 */
#include "game/progress/Setting.h"

#include "game/progress/DataManager.h"

namespace deepcast {

Slider* Setting::soundSlider() const {
  return DataManager::instance ? DataManager::instance->soundSlider.get() : nullptr;
}

Slider* Setting::hapticSlider() const {
  return DataManager::instance ? DataManager::instance->hapticSlider.get() : nullptr;
}

void Setting::SettingOnOff() {
  if (setting) setting->SetActive(!setting->activeSelf());
}

void Setting::OnSoundChangeValue() {
  Slider* slider = soundSlider();
  // Without a data manager or its slider, the label and the volume stay as they are.
  if (!slider) return;
  if (soundSliderHandleText) soundSliderHandleText->text = DataManager::SwitchLabel(slider->value());
  DataManager::ApplySoundSwitch(slider->value());
}

void Setting::OnHapticChangeValue() {
  Slider* slider = hapticSlider();
  if (!slider) return;
  if (hapticSliderHandleText) hapticSliderHandleText->text = DataManager::SwitchLabel(slider->value());
  DataManager::ApplyHapticSwitch(slider->value());
}

}  // namespace deepcast
