#include "engine/platform/Screen.h"

namespace deepcast {
namespace {

struct ScreenState {
  int width = 1080, height = 1920;
  float dpi = 160;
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
  if (width < 1 || height < 1) return;
  State().width = width;
  State().height = height;
}

void Screen::SetDpi(float dpi) {
  if (dpi > 0) State().dpi = dpi;
}

void Screen::ResetForTesting() { State() = ScreenState{}; }

}  // namespace deepcast
