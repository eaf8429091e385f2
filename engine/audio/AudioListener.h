#pragma once
// The one volume every output passes through. 0 silences the game (the settings panel's
// sound switch drives it); sources keep playing and keep their positions meanwhile.
namespace deepcast {

class AudioListener {
 public:
  static void SetVolume(float volume);  // clamped to 0..1; default 1
  static float volume();
};

}  // namespace deepcast
