#include "content/SeaAtmosphere.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace deepcast {
namespace {

constexpr float kSnowStepSeconds = 0.1f;
constexpr float kGlintHertz = 0.9f;
constexpr float kReelCueHertz = 1.3f;

float Fraction(float x) { return x - std::floor(x); }

}  // namespace

void SeaAtmosphere::OnEnable() {
  if (listener_ != 0) return;
  listener_ = Engine::Current().System<DrawSystem>().AddFrameListener([this](const Camera& camera) { Follow(camera); });
}

void SeaAtmosphere::OnDisable() { Unlisten(); }
void SeaAtmosphere::OnDestroy() { Unlisten(); }

void SeaAtmosphere::Unlisten() {
  if (listener_ == 0) return;
  if (Engine::HasCurrent()) {
    if (DrawSystem* draw = Engine::Current().FindSystem<DrawSystem>()) draw->RemoveFrameListener(listener_);
  }
  listener_ = 0;
}

void SeaAtmosphere::Follow(const Camera& camera) {
  FitBackdrop(camera);
  PlaceSnow(camera);
  Sway();
  LightHook();
  PlaceReelCue(camera);
}

float SeaAtmosphere::SurfaceRowHeightAt(const Camera& camera, float z) const {
  // The side view looks along +z: a height y at depth z shows on the row of the surface line
  // when (y - eye) / (z - eye z) equals (surface - eye) / (line z - eye z).
  const Vector3 eye = camera.transform().position();
  const float lineDepth = surfaceLineZ - eye.z;
  if (camera.orthographic || lineDepth <= 1e-3f) return surfaceHeight;
  return eye.y + (surfaceHeight - eye.y) * (z - eye.z) / lineDepth;
}

void SeaAtmosphere::FitBackdrop(const Camera& camera) {
  for (const Fitted& f : backdrop) {
    Transform* t = f.piece.get();
    if (!t || f.height <= 0) continue;
    const Vector3 at = t->position();
    // Never shorter than a sliver: a camera high above the sea sees the top edge far down.
    const float top = std::max(SurfaceRowHeightAt(camera, at.z), f.bottom + 0.01f);
    const float span = top - f.bottom;
    Vector3 scale = t->localScale();
    scale.y = span / f.height;
    t->SetLocalScale(scale);
    t->SetPosition({at.x, f.bottom + 0.5f * span, at.z});
  }
}

void SeaAtmosphere::PlaceSnow(const Camera& camera) {
  ParticleSystem* p = snow.get();
  if (!p) return;
  const Vector3 eye = camera.transform().position();
  // Round the camera's line of sight at the sea plane, never above the water.
  const float y = std::min(eye.y, surfaceHeight - snowRadius);
  p->transform().SetPosition({eye.x, y, 0});
  p->shapeRadius = snowRadius;
  if (snowStarted_) return;
  snowStarted_ = true;
  // The first drawn frame already shows a sea full of specks, as if it had been drawn all along.
  p->Play();
  for (float t = 0; t < snowPrewarmSeconds; t += kSnowStepSeconds) p->Simulate(kSnowStepSeconds);
}

void SeaAtmosphere::Sway() {
  const float t = Time::time();
  for (size_t i = 0; i < shafts.size(); ++i) {
    Transform* s = shafts[i].get();
    if (!s) continue;
    // Each shaft keeps its own lean and rocks about it.
    const float lean = i < shaftLean.size() ? shaftLean[i] : 0.0f;
    s->SetLocalEulerAngles({0, 0, lean + shaftSwayDegrees * std::sin(0.35f * t + 1.7f * static_cast<float>(i))});
  }
}

void SeaAtmosphere::LightHook() {
  const Transform* h = hook.get();
  const float depth = h ? std::max(0.0f, surfaceHeight - h->position().y) : 0.0f;
  if (SpriteRenderer* pool = hookPool.get()) {
    Color c = poolColor;
    c.a = depth <= 0
              ? 0.0f
              : Mathf::Lerp(poolAlphaNearSurface, poolAlphaDeep, Mathf::Clamp01(depth / std::max(poolDeepAt, 1e-3f)));
    pool->color = c;
  }
  if (SpriteRenderer* g = glint.get()) {
    const float twinkle = 0.5f + 0.5f * std::sin(2 * Mathf::kPi * kGlintHertz * Time::time());
    Color c = g->color;
    c.a = 0.45f + 0.45f * twinkle;
    g->color = c;
  }
}

void SeaAtmosphere::PlaceReelCue(const Camera& camera) {
  RectTransform* cue = reelCue.get();
  if (!cue || !hook || !rodTip || !cue->sceneObject().activeInHierarchy()) return;
  const Canvas* canvas = cue->RootCanvas();
  if (!canvas || canvas->EffectiveCamera()) return;  // placed in screen pixels: overlay canvases only
  const Vector3 from = camera.WorldToScreenPoint(hook->position());
  const Vector3 to = camera.WorldToScreenPoint(rodTip->position());
  if (from.z <= 0) return;
  // Towards the rod tip on screen (y down); straight up when the tip is behind the eye or on the hook.
  Vector2 d(to.x - from.x, to.y - from.y);
  if (to.z <= 0 || d.magnitude() < 1) d = {0, -1};
  d = d.normalized();
  // The interface's world is the screen in pixels with y up.
  const float height = static_cast<float>(camera.pixelHeight());
  cue->transform().SetPosition({from.x, height - from.y, cue->transform().position().z});
  const float angle = std::atan2(-d.y, d.x) * Mathf::kRad2Deg - 90.0f;
  cue->transform().SetLocalEulerAngles({0, 0, angle});
  const float phase = Time::time() * kReelCueHertz;
  const float bob = 10.0f * std::sin(2 * Mathf::kPi * phase);
  const float n = static_cast<float>(std::max<size_t>(reelChevrons.size(), 1));
  for (size_t i = 0; i < reelChevrons.size(); ++i) {
    Graphic* g = reelChevrons[i].get();
    if (!g) continue;
    // A wave of light runs from the chevron nearest the hook to the one nearest the rod.
    const float wave = Fraction(phase - static_cast<float>(i) / n);
    Color c = g->color;
    c.a = 0.4f + 0.6f * (1.0f - wave);
    g->color = c;
    if (auto* rt = g->GetComponent<RectTransform>()) {
      rt->SetAnchoredPosition({0, reelCueGap + reelCueStep * static_cast<float>(i) + bob});
    }
  }
}

}  // namespace deepcast
