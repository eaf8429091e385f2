// The world of the game scene: light and cameras, the sky and the sea's backdrop, the pier with
// the angler and the rod, the hook, the sea volume and the line, and the effect templates.
#include <algorithm>
#include <memory>
#include <string>

#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "content/WorldMeshes.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLine.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/round/OceanTrigger.h"
#include "game/round/RopeRoot.h"

namespace deepcast {
namespace {

// The rod tip and the two aim points of the cast (metres).
constexpr Vector3 kRodTip{-1.5f, kRodTipHeight, 0};
constexpr Vector3 kHands{-4.48f, 2.28f, -0.05f};
constexpr Vector3 kAngler{-5.0f, 1.0f, 0.2f};
constexpr Vector3 kThrowTarget1{2, 8, 0};
constexpr Vector3 kThrowTarget2{8, 2, 0};
// The sea's backdrop and its dark overlays stand well behind the fish, so they are drawn first.
constexpr float kBackdropZ = 30.0f;
constexpr float kSeaWidth = 160.0f;
// The colour of the deep water once the overlays have faded in completely.
constexpr Color kDeepWater{0.035f, 0.11f, 0.24f, 1.0f};

MeshRenderer* AddMesh(SceneObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  o.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto* r = o.AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  return r;
}

ParticleSystem* Particles(SceneObject& o, const Color& color, float size, float speed, float lifetime) {
  auto* p = o.AddComponent<ParticleSystem>();
  p->startColor = color;
  p->startSize = size;
  p->startSpeed = speed;
  p->startLifetime = lifetime;
  return p;
}

}  // namespace

void GameSceneBuilder::BuildTemplates(WorldParts& w) {
  w.templates = Make("Templates");
  w.templates->SetActive(false);
  Transform& root = w.templates->transform();

  w.splash = Make("WaterSplash", {}, &root, Layers::kEffects);
  ParticleSystem* splash = Particles(*w.splash, Color(0.85f, 0.95f, 1.0f, 0.85f), 0.14f, 3.0f, 0.8f);
  splash->burstCount = 28;
  splash->emissionRate = 0;
  splash->gravityModifier = 0.6f;
  splash->shapeRadius = 0.3f;
  splash->loop = false;
  splash->duration = 0.2f;

  w.sellParticle = Make("SellCoins", {}, &root, Layers::kEffects);
  ParticleSystem* coins = Particles(*w.sellParticle, Color(1.0f, 0.82f, 0.2f, 1), 0.22f, 3.2f, 1.2f);
  coins->burstCount = 16;
  coins->emissionRate = 0;
  coins->gravityModifier = 0.5f;
  coins->loop = false;
  coins->duration = 0.2f;

  w.trophy = Make("FishTrophy", {}, &root);
  w.trophy->AddComponent<MeshFilter>();
  w.trophy->AddComponent<MeshRenderer>();

  w.glow = Make("TargetGlow", {}, &root, Layers::kEffects);
  // A soft warm halo round the target fish: glows fading to clear, never hard-edged discs.
  ParticleSystem* glow = Particles(*w.glow, Color(1.0f, 0.78f, 0.3f, 0.3f), 1.0f, 0.1f, 1.0f);
  glow->emissionRate = 3;
  glow->shapeRadius = 0.15f;
  glow->soft = true;

  w.joint = Make("HookJoint", {}, &root)->AddComponent<CharacterJoint>();
  w.joint->lowTwistLimit.limit = -30;
  w.joint->highTwistLimit.limit = 30;
  w.joint->swing1Limit.limit = 45;
  w.joint->swing2Limit.limit = 45;

  // The challenge markers tint their fish with a warm glow that stays visible in the dark.
  w.outline = Material::Create("TargetOutline", Color(1.0f, 0.7f, 0.12f, 0.35f));
  w.outline->SetColor("_Outline_Color", Color(1.0f, 0.7f, 0.12f, 1.0f));
  w.outline->SetFloat(DrawSystem::kUnlitProperty, 1.0f);
}

WorldParts GameSceneBuilder::BuildWorld() {
  WorldParts w;
  BuildTemplates(w);
  SceneObject* sunObject = Make("Sun", {0, 40, -20});
  w.sun = sunObject->AddComponent<Light>();
  w.sun->type = LightType::Directional;
  w.sun->color = Color(1.0f, 0.96f, 0.9f, 1);
  sunObject->transform().SetRotation(Quaternion::Euler(50, -30, 0));

  SceneObject* cameraObject = Make("Main Camera", {0, 2, -26});
  cameraObject->tag = Camera::kMainCameraTag;
  w.camera = cameraObject->AddComponent<Camera>();
  w.camera->backgroundColor = Color(0.6f, 0.78f, 0.95f, 1);
  w.camera->farClipPlane = 400;

  Transform* framing = &Make("PlayerFraming", {0, 2, 0})->transform();
  w.playerCam = Make("cvc_Player", {0, 2, -26})->AddComponent<VirtualCamera>();
  w.playerCam->Priority = 2;
  w.playerCam->Follow = framing;
  w.playerCam->followOffset = {0, 0, -26};
  w.hookCam = Make("cvc_Hook", {0, 0, -10})->AddComponent<VirtualCamera>();
  w.hookCam->Priority = 1;
  w.hookCam->followOffset = {0, -1, -10};
  w.cameras = Make("Cameras")->AddComponent<CinemachineController>();
  w.cameras->playerOffset = w.playerCam->followOffset;
  w.cameras->hookOffset = w.hookCam->followOffset;

  BuildBackdrop(w);

  SceneObject* pier = Make("Pier", {0, 0, 0.8f});
  AddMesh(*pier, WorldMeshes::Pier(), Material::Create("Pier"));
  SceneObject* angler = Make("Angler", kAngler);
  angler->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  AddMesh(*angler, WorldMeshes::Angler(), Material::Create("Angler"));
  w.player = &angler->transform();

  // A lantern on a short chain at the end of the pier, swinging on the rope components.
  SceneObject* post = Make("LanternPost", {-8.6f, 3.3f, 0.7f});
  AddMesh(*Make("LanternPole", {-8.6f, 2.15f, 0.75f}), WorldMeshes::Quad({0.12f, 2.3f}, Color(0.33f, 0.22f, 0.13f, 1)),
          Material::Create("LanternPole"));
  post->AddComponent<RopeRoot>()->RigidbodyMass = 0.5f;
  SceneObject* link = Make("LanternLink", {-8.3f, 3.05f, 0.7f}, &post->transform());
  AddMesh(*link, WorldMeshes::Quad({0.04f, 0.3f}, Color(0.2f, 0.2f, 0.22f, 1)), Material::Create("LanternLink"));
  SceneObject* lantern = Make("Lantern", {-8.3f, 2.75f, 0.7f}, &link->transform());
  auto lamp = Material::Create("Lantern", Color(1.0f, 0.85f, 0.45f, 1));
  lamp->SetFloat(DrawSystem::kEmissionProperty, 0.6f);
  AddMesh(*lantern, WorldMeshes::Quad({0.22f, 0.28f}, Color::white()), lamp);

  BuildRodAndHook(w);

  SceneObject* sea = Make("Ocean", {2, -57.5f, 0});
  auto* volume = sea->AddComponent<BoxCollider>();
  volume->size = {80, 115, 20};
  volume->SetIsTrigger(true);
  // While things stay in the sea only the hook matters to it (fish matter as they cross).
  volume->stayTag = OceanTrigger::kHookTag;
  w.ocean = sea->AddComponent<OceanTrigger>();

  SceneObject* lineObject = Make("FishingLine", {}, nullptr, Layers::kHook);
  auto* line = lineObject->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->startWidth = line->endWidth = 0.035f;
  line->startColor = line->endColor = Color(0.95f, 0.95f, 0.92f, 0.9f);
  auto* fishingLine = lineObject->AddComponent<FishingLine>();
  fishingLine->line = line;
  fishingLine->startPoint = w.pivot;
  fishingLine->endPoint = &w.hook->transform();

  // Trophies rise far behind the sea plane, so the four-times-size models read as a parade in
  // the sky rather than a wall of fish.
  w.trophyFrom = &Make("TrophyStart", {4, 3, 18})->transform();
  w.trophyTo = &Make("TrophyEnd", {4, 24, 18})->transform();
  return w;
}

void GameSceneBuilder::BuildBackdrop(WorldParts& w) {
  // Bands of sea from the bright shallows to the deep blue-black, fine enough that no edge
  // shows; the depth lighting dims them all together.
  const Color stops[] = {{0.22f, 0.62f, 0.78f, 1}, {0.12f, 0.42f, 0.64f, 1}, {0.07f, 0.26f, 0.48f, 1},
                         {0.04f, 0.15f, 0.32f, 1}, {0.02f, 0.07f, 0.18f, 1}, {0.01f, 0.03f, 0.09f, 1}};
  constexpr int kBands = 15;
  constexpr float kBand = 9.0f;
  for (int i = 0; i < kBands; ++i) {
    const float f = static_cast<float>(i) / (kBands - 1) * 5.0f;
    const int stop = std::min(static_cast<int>(f), 4);
    const Color hue = Color::Lerp(stops[stop], stops[stop + 1], f - static_cast<float>(stop));
    const std::string name = "OceanBackdrop" + std::to_string(i + 1);
    SceneObject* o = Make(name, {2, -kBand * (static_cast<float>(i) + 0.5f), kBackdropZ});
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->size = {kSeaWidth * 2, kBand + 0.1f};
    sprite->SetSharedMaterial(Material::Create(name, hue));
    sprite->sortingOrder = -20;
    w.oceans.push_back(sprite);
  }
  // The sand runs far below the floor line, so the hook camera at the end of the longest line
  // sees sea floor to the bottom of the screen, never the sky behind the sea.
  constexpr float kSandDepth = 48.0f;
  SceneObject* bed = Make("Seabed", {2, kSeabed + 1.0f - kSandDepth * 0.5f, 1.5f});
  auto* sand = bed->AddComponent<SpriteRenderer>();
  sand->shape = SpriteShape::Gradient;
  sand->size = {kSeaWidth * 2, kSandDepth};
  sand->color = Color(0.55f, 0.5f, 0.36f, 1);
  sand->gradientEnd = Color(0.3f, 0.26f, 0.18f, 1);
  sand->SetSharedMaterial(Material::Create("Sand"));
  sand->material()->SetFloat(DrawSystem::kLitProperty, 1.0f);
  // The sea floor keeps a little light of its own, so the bottom never turns into a black slab.
  sand->material()->SetFloat(DrawSystem::kEmissionProperty, 0.3f);

  // The dark overlays: a mesh and a sprite, both fading in with depth, in front of the backdrop.
  // They are deep navy, not black: fully faded in (below about 57 m) the water is the colour of
  // the deep sea, dark but never a void.
  auto overlay = Material::Create("DepthMask", Color(kDeepWater.r, kDeepWater.g, kDeepWater.b, 0));
  overlay->SetFloat(DrawSystem::kUnlitProperty, 1.0f);  // a colour of water, not a lit surface
  w.depthMaskMat = overlay;
  SceneObject* mask = Make("DepthMask", {2, -67, kBackdropZ - 2});
  w.depthMask = mask->AddComponent<MeshRenderer>();
  mask->AddComponent<MeshFilter>()->sharedMesh = WorldMeshes::Quad({kSeaWidth * 2, 134}, Color::white());
  w.depthMask->SetSharedMaterial(overlay);
  SceneObject* sprite = Make("DepthSprite", {2, -67, kBackdropZ - 3});
  w.depthSprite = sprite->AddComponent<SpriteRenderer>();
  w.depthSprite->size = {kSeaWidth * 2, 134};
  w.depthSprite->color = Color::white();  // the overlay material's navy
  w.depthSprite->SetSharedMaterial(overlay);

  // The water line: a translucent band under a bright edge.
  SceneObject* band = Make("OceanSurface", {2, -0.6f, 0.5f});
  w.surface = band->AddComponent<SpriteRenderer>();
  w.surface->size = {kSeaWidth, 1.2f};
  w.surface->color = Color(0.55f, 0.85f, 0.95f, 190.0f / 255.0f);
  w.surface->SetSharedMaterial(Material::Create("OceanSurface"));
  SceneObject* edge = Make("SurfaceLine", {2, 0, 0.45f});
  auto* edgeSprite = edge->AddComponent<SpriteRenderer>();
  edgeSprite->size = {kSeaWidth, 0.08f};
  edgeSprite->color = Color(0.95f, 1.0f, 1.0f, 1);
  edgeSprite->SetSharedMaterial(Material::Create("SurfaceLine"));
}

void GameSceneBuilder::BuildRodAndHook(WorldParts& w) {
  w.pivot = &Make("RodTip", kRodTip)->transform();
  w.throwTarget1 = &Make("ThrowTarget1", kThrowTarget1)->transform();
  w.throwTarget2 = &Make("ThrowTarget2", kThrowTarget2)->transform();

  SceneObject* rodObject = Make("FishingRod", kHands);
  w.rod = rodObject->AddComponent<FishingRod>();
  w.rodAnimator = rodObject->AddComponent<Animator>();
  w.rodAnimator->AddState("Idle", 0);
  w.rodAnimator->AddState("Cast", 0.65f, "Idle");
  w.rodAnimator->AddState("Reel", 0.4f, "Idle");
  w.rodAnimator->AddTransition("", "StartFishing", "Cast");
  w.rodAnimator->AddTransition("", "Reload", "Reel");
  w.rodSkin = rodObject->AddComponent<SkinnedMeshRenderer>();
  w.rodSkin->sharedMesh = WorldMeshes::Rod(Vector2(kRodTip.x - kHands.x, kRodTip.y - kHands.y));
  w.rodSkin->SetSharedMaterial(Material::Create("Rod"));

  w.logic = Make("FishingLogic")->AddComponent<FishingLogic>();

  // The hook hangs idle just below the rod tip, without gravity until the first cast.
  SceneObject* hookObject = Make("Hook", kRodTip + Vector3(0, -1.2f, 0), nullptr, Layers::kHook);
  hookObject->tag = OceanTrigger::kHookTag;
  w.hookBody = hookObject->AddComponent<Rigidbody>();
  // Heavy enough that the cast's two pushes arc it out and drop it a few metres past the pier.
  w.hookBody->SetMass(3.0f);
  w.hookBody->SetUseGravity(false);
  w.hookBody->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* catchZone = hookObject->AddComponent<SphereCollider>();
  catchZone->radius = 0.45f;
  catchZone->SetIsTrigger(true);
  w.hook = hookObject->AddComponent<FishingHook>();
  Transform& hookT = hookObject->transform();

  // The hook's model is drawn larger than its catch zone and in front of what hangs from it, so
  // it reads at phone size with fish on it.
  SceneObject* model = Make("HookModel", hookT.position() + Vector3(0, 0, -0.5f), &hookT, Layers::kHook);
  model->transform().SetLocalScale(Vector3::one() * 1.7f);
  AddMesh(*model, WorldMeshes::Hook(), Material::Create("Hook"));
  const Vector2 points[] = {{-0.22f, -0.35f}, {0.0f, -0.45f}, {0.22f, -0.35f}};
  for (int i = 0; i < 3; ++i) {
    SceneObject* p = Make("HookPoint" + std::to_string(i + 1), hookT.position() + Vector3(points[i].x, points[i].y, 0),
                          &hookT, Layers::kHook);
    // A caught fish's joint needs a body to hang from; it rides the hook.
    p->AddComponent<Rigidbody>()->SetIsKinematic(true);
    w.hookPoints.push_back(&p->transform());
  }
  SceneObject* bubbles = Make("HookBubbles", hookT.position(), &hookT, Layers::kEffects);
  w.bubbles = Particles(*bubbles, Color(0.9f, 0.97f, 1.0f, 0.55f), 0.1f, 0.4f, 1.6f);
  w.bubbles->emissionRate = 10;
  w.bubbles->gravityModifier = -0.08f;
  w.bubbles->shapeRadius = 0.1f;
  w.bubbles->playOnAwake = false;
  SceneObject* ring = Make("CatchRing", hookT.position(), &hookT, Layers::kEffects);
  w.catchRing = Particles(*ring, Color(1.0f, 1.0f, 0.85f, 0.8f), 0.16f, 2.6f, 0.45f);
  w.catchRing->burstCount = 24;
  w.catchRing->emissionRate = 0;
  w.catchRing->loop = false;
  w.catchRing->duration = 0.1f;
  w.catchRing->playOnAwake = false;

  w.hookLight = Make("HookLight", hookT.position() + Vector3(0, 0, -1.5f), &hookT)->AddComponent<Light>();
  w.hookLight->color = Color(1.0f, 0.95f, 0.82f, 1);
  w.hookLight->range = 8;
  w.hookLight->intensity = 0;
  w.challengeLight = Make("ChallengeLight", hookT.position() + Vector3(0, 0, -3), &hookT)->AddComponent<Light>();
  w.challengeLight->color = Color(0.16f, 0.24f, 0.36f, 1);
  w.challengeLight->range = 14;
  w.challengeLight->intensity = 0;
}

}  // namespace deepcast
