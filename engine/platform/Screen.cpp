/*
 * Holds the surface size, density and edge insets in one function-local static that each getter
 * and setter goes through; the defaults stand until a setter accepts a value.
 */
#include "engine/platform/Screen.h"

namespace deepcast {
namespace {

struct ScreenState {
  int width = 1080, height = 1920;
  float dpi = 160;
  Screen::Insets safe;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetSize(int width, int height) {
  // Both sides change or neither does: SetSize(0, 500) keeps the previous width and height.
  if (width < 1 || height < 1) return;
  State().width = width;
  State().height = height;
}

void Screen::SetDpi(float dpi) {
  // A NaN fails this comparison too, so the old density stays.
  if (dpi > 0) State().dpi = dpi;
}

Screen::Insets Screen::safeAreaInsets() { return State().safe; }

void Screen::SetSafeAreaInsets(Insets insets) {
  auto positive = [](int v) { return v > 0 ? v : 0; };
  State().safe = {positive(insets.left), positive(insets.top), positive(insets.right), positive(insets.bottom)};
}

void Screen::ResetForTesting() { State() = ScreenState{}; }

}  // namespace deepcast
