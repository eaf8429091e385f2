#pragma once
// Read by: the game scene's world builder, and tests.
//
// What makes the water read as a sea at every depth, kept in step with the view at every drawn
// frame (after the camera rig has placed the camera, so nothing lags; a headless run draws
// nothing and runs none of it, so none of it can touch the game):
//   - the sea's backdrop and its dark overlays stand far behind the fish, so seen from below the
//     surface their top edges would show lower on screen than the surface line, with sky
//     between; their top edges are stretched up to meet the surface line as the camera sees it;
//   - drifting specks ("marine snow") round the camera, started on the first drawn frame with a
//     full cloud already in the water, from a generator of their own;
//   - light shafts that sway slowly from the surface;
//   - a soft pool of light round the hook that grows with depth, and a glint on the hook;
//   - the reel-in cue: chevrons between the hook and the rod tip on screen, pointing up the
//     line and flowing towards the rod.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

namespace deepcast {

class Camera;
class Graphic;
class ParticleSystem;
class SpriteRenderer;

class SeaAtmosphere : public Component {
 public:
  // A backdrop piece: a centred quad of `height` (at scale 1) whose bottom edge stays at `bottom`
  // while its top edge follows the surface line.
  struct Fitted {
    Ref<Transform> piece;
    float bottom = 0;
    float height = 1;
  };

  float surfaceHeight = 0;     // the water line, metres
  float surfaceLineZ = 0.45f;  // the depth of the bright surface edge the backdrop meets
  std::vector<Fitted> backdrop;

  Ref<ParticleSystem> snow;
  float snowRadius = 12.0f;  // the cloud round the camera
  float snowPrewarmSeconds = 8.0f;

  std::vector<Ref<Transform>> shafts;
  std::vector<float> shaftLean;  // degrees about z, one per shaft
  float shaftSwayDegrees = 3.0f;

  Ref<Transform> hook;
  Ref<SpriteRenderer> hookPool;  // its alpha grows with the hook's depth
  Color poolColor{0.55f, 0.82f, 1.0f, 1.0f};
  float poolAlphaNearSurface = 0.05f;
  float poolAlphaDeep = 0.34f;  // reached at poolDeepAt metres down
  float poolDeepAt = 60.0f;
  Ref<SpriteRenderer> glint;  // twinkles on the hook

  Ref<RectTransform> reelCue;  // the chevrons' parent, shown and hidden by the round
  std::vector<Ref<Graphic>> reelChevrons;
  Ref<Transform> rodTip;
  float reelCueGap = 110.0f;  // canvas units from the hook's centre to the first chevron
  float reelCueStep = 70.0f;  // canvas units between chevrons

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Everything above, for one view; the draw system calls it before each drawn frame.
  void Follow(const Camera& camera);
  // The height, in the plane z = `z`, that the camera sees on the same screen row as the surface line.
  float SurfaceRowHeightAt(const Camera& camera, float z) const;

 private:
  void FitBackdrop(const Camera& camera);
  void PlaceSnow(const Camera& camera);
  void Sway();
  void LightHook();
  void PlaceReelCue(const Camera& camera);
  void Unlisten();
  int listener_ = 0;
  bool snowStarted_ = false;
};

}  // namespace deepcast
