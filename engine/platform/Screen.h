#pragma once
// The size of the surface the game draws to, in pixels. Portrait phone size until the
// window or the offscreen target says otherwise.
namespace deepcast {

class Screen {
 public:
  static int width();   // default 1080
  static int height();  // default 1920
  static float dpi();   // default 160 (a phone's baseline density)
  // Sizes below one pixel are ignored: the layout divides by them.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void ResetForTesting();
};

}  // namespace deepcast
