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
  // The strips along the edges that a notch, rounded corners or a gesture bar take, in pixels
  // (none on a desktop window). Negative values are taken as 0.
  struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  static Insets safeAreaInsets();
  static void SetSafeAreaInsets(Insets insets);
  static void ResetForTesting();
};

}  // namespace deepcast
