#include "game/sea/EnviromentEditor.h"

#include "engine/core/Assert.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"

namespace deepcast {
namespace {

constexpr float kDarkestBackdrop = 30.0f / 255.0f;
constexpr float kAmbientPerUnit = 2.5f;
constexpr float kAmbientAtSurface = 200.0f;
constexpr float kSurfaceAlphaAtSurface = 190.0f;

Color WithAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

}  // namespace

void EnviromentEditor::Awake() {
  // With no hook the sea keeps its look; with no overlay material there is nothing to copy.
  CheckWired("[EnviromentEditor]", name(), {{"hook", bool(hook)}, {"depthMaskMat", bool(depthMaskMat)}});
  if (!depthMaskMat) return;
  // Each overlay fades on its own copy, so the shared material stays as authored.
  if (depthMask) depthMask->SetMaterial(depthMaskMat->Clone());
  if (depthSprite) depthSprite->SetMaterial(depthMaskMat->Clone());
}

void EnviromentEditor::Update() {
  if (!hook) return;
  const float y = hook->position().y;
  if (!(y < 0.0f)) return;
  const float depth = Mathf::Abs(y);

  const float backdrop = Mathf::Clamp((y * oceanSpriteValueMultifly + 255.0f) / 255.0f, kDarkestBackdrop, 1.0f);
  // The ambient ramp is not clamped: below 80 units it goes negative and the shading clamps it.
  const float ambient = (y * kAmbientPerUnit + kAmbientAtSurface) / 255.0f;
  for (const Ref<SpriteRenderer>& sprite : Oceans) {
    if (sprite) sprite->color = Color(backdrop, backdrop, backdrop, sprite->color.a);
    RenderSettings::ambientLight = Color(ambient, ambient, ambient, 1.0f);
  }

  SetOverlayAlpha(depthMaskTransparentValue * depth / 255.0f);

  const float change = y * sunLightIntensity;
  if (sunLights) sunLights->intensity = Mathf::Clamp(change + 1.0f, minSunLightIntensity, 1.0f);
  if (hookLight) hookLight->intensity = Mathf::Abs(change);
  if (challengeLight) challengeLight->intensity = Mathf::Abs(change) * challengeLightIntensity;

  if (OceanSurface) {
    OceanSurface->color = WithAlpha(OceanSurface->color, (depth + kSurfaceAlphaAtSurface) / 255.0f);
  }
}

void EnviromentEditor::SetOverlayAlpha(float alpha) {
  if (depthMask && !depthMask->materials.empty() && depthMask->materials.front()) {
    const auto& mat = depthMask->materials.front();
    mat->SetColor(WithAlpha(mat->color(), alpha));
  }
  if (depthSprite) {
    const auto mat = depthSprite->material();
    mat->SetColor(WithAlpha(mat->color(), alpha));
  }
}

}  // namespace deepcast
