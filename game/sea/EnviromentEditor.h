#pragma once
// Darkens the sea as the hook goes deeper: the backdrop sprites dim, two dark
// overlays thicken, the sun weakens while the hook's lamp and a second light
// grow, and the water surface turns more opaque. Everything follows the hook's
// height, once a frame, and only while the hook is under water: above it the
// sea keeps the look of the last underwater frame.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace deepcast {

class EnviromentEditor : public Component {
 public:
  Ref<Transform> hook;                      // its height drives everything
  std::vector<Ref<SpriteRenderer>> Oceans;  // backdrop sprites that dim with depth
  Ref<SpriteRenderer> OceanSurface;         // the water surface sprite
  Ref<MeshRenderer> depthMask;              // the dark overlay mesh
  Ref<SpriteRenderer> depthSprite;          // the dark overlay sprite
  std::shared_ptr<Material> depthMaskMat;   // each overlay gets its own copy
  Ref<Light> sunLights;
  Ref<Light> hookLight;                   // brighter with depth
  Ref<Light> challengeLight;              // challengeLightIntensity times the hook light
  float oceanSpriteValueMultifly = 1.0f;  // depth factor of the backdrop dimming
  float sunLightIntensity = 0.01f;        // light change per unit of depth
  float minSunLightIntensity = 0.25f;     // the sun never gets darker than this
  float challengeLightIntensity = 4.5f;
  float depthMaskTransparentValue = 4.5f;  // overlay opacity per unit of depth, in 1/255 steps
  float ambientLightIntensity = 2.5f;      // authoring only: the ambient ramp keeps its own 2.5

  void Awake() override;
  void Update() override;

 private:
  void SetOverlayAlpha(float alpha);
};

}  // namespace deepcast
