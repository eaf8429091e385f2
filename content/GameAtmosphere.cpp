// The sea's atmosphere: the backdrop kept on the water line, marine snow, light shafts, the pool
// of light round the hook, its glint, and the reel-in cue (see SeaAtmosphere).
#include <string>

#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "content/SeaAtmosphere.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/round/FishingHook.h"

namespace deepcast {
namespace {

// Shafts stand between the fish and the backdrop, reaching from just under the surface.
constexpr float kShaftZ = 4.0f;
constexpr float kShaftLength = 30.0f;
constexpr float kShaftTop = -0.8f;
struct Shaft {
  float x, width, lean, alpha;
};
constexpr Shaft kShafts[] = {
    {-4, 2.2f, -14, 0.15f}, {1, 3.4f, -18, 0.12f},     {5.5f, 1.6f, -12, 0.16f},
    {10, 2.8f, -16, 0.11f}, {14.5f, 2.0f, -13, 0.13f},
};

}  // namespace

void GameSceneBuilder::BuildAtmosphere(const WorldParts& world, const InterfaceParts& ui) {
  SceneObject* root = Make("SeaAtmosphere");
  auto* sea = root->AddComponent<SeaAtmosphere>();
  sea->surfaceLineZ = 0.45f;

  // The nearest band of sea and both dark overlays meet the surface line; the bands below the
  // first only ever show under it.
  if (!world.oceans.empty()) {
    SpriteRenderer* top = world.oceans.front();
    const float h = top->size.y;
    sea->backdrop.push_back({&top->transform(), top->transform().position().y - 0.5f * h, h});
  }
  if (MeshRenderer* mask = world.depthMask) {
    sea->backdrop.push_back({&mask->transform(), mask->transform().position().y - 67.0f, 134.0f});
  }
  if (SpriteRenderer* overlay = world.depthSprite) {
    sea->backdrop.push_back(
        {&overlay->transform(), overlay->transform().position().y - 0.5f * overlay->size.y, overlay->size.y});
  }

  SceneObject* snowObject = Make("MarineSnow", {0, -14, 0}, &root->transform(), Layers::kEffects);
  auto* snow = snowObject->AddComponent<ParticleSystem>();
  snow->startColor = Color(0.78f, 0.88f, 0.98f, 0.5f);
  snow->startSize = 0.08f;
  snow->startSpeed = 0.12f;
  snow->startLifetime = 8.0f;
  snow->emissionRate = 70.0f;
  snow->gravityModifier = 0.002f;
  snow->maxParticles = 700;
  snow->playOnAwake = false;  // the first drawn frame starts it
  snow->soft = true;
  snow->ownSeed = 0x5EA5u;
  sea->snow = snow;

  SceneObject* shafts = Make("LightShafts", {}, &root->transform());
  for (size_t i = 0; i < std::size(kShafts); ++i) {
    const Shaft& s = kShafts[i];
    // Each hangs from its top: the pivot is an empty object at the top, the shaft below it.
    SceneObject* pivot =
        Make("LightShaftPivot" + std::to_string(i + 1), {s.x, kShaftTop, kShaftZ}, &shafts->transform());
    SceneObject* beam = Make("LightShaft" + std::to_string(i + 1), {s.x, kShaftTop - 0.5f * kShaftLength, kShaftZ},
                             &pivot->transform());
    auto* sprite = beam->AddComponent<SpriteRenderer>();
    sprite->shape = SpriteShape::Gradient;
    sprite->size = {s.width, kShaftLength};
    sprite->color = Color(0.78f, 0.94f, 1.0f, s.alpha);
    sprite->gradientEnd = Color(0.78f, 0.94f, 1.0f, 0.0f);
    sprite->SetSharedMaterial(Material::Create("LightShaft"));
    pivot->transform().SetLocalEulerAngles({0, 0, s.lean});
    sea->shafts.emplace_back(&pivot->transform());
    sea->shaftLean.push_back(s.lean);
  }

  // The pool of light stands behind the fish round the hook; the glint sits on the hook's eye,
  // in front of whatever hangs from it.
  Transform& hookT = world.hook->transform();
  sea->hook = &hookT;
  SceneObject* pool = Make("HookLightPool", hookT.position() + Vector3(0, 0, 1.2f), &hookT, Layers::kEffects);
  auto* poolSprite = pool->AddComponent<SpriteRenderer>();
  poolSprite->shape = SpriteShape::Glow;
  poolSprite->size = {11, 11};
  poolSprite->color = Color(0.55f, 0.82f, 1.0f, 0);
  poolSprite->SetSharedMaterial(Material::Create("HookLightPool"));
  sea->hookPool = poolSprite;
  if (Transform* model = hookT.Find("HookModel")) {
    SceneObject* glint = Make("HookGlint", model->position() + Vector3(0, 0.42f, -0.1f), model, Layers::kHook);
    auto* glintSprite = glint->AddComponent<SpriteRenderer>();
    glintSprite->shape = SpriteShape::Glow;
    glintSprite->size = {0.55f, 0.55f};
    glintSprite->color = Color(1.0f, 0.98f, 0.85f, 0.8f);
    glintSprite->SetSharedMaterial(Material::Create("HookGlint"));
    sea->glint = glintSprite;
  }

  if (ui.arrow) {
    sea->reelCue = ui.arrow->GetComponent<RectTransform>();
    for (Image* chevron : ui.arrow->GetComponentsInChildren<Image>(true)) sea->reelChevrons.emplace_back(chevron);
  }
  sea->rodTip = world.pivot;
}

}  // namespace deepcast
