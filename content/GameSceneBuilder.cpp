/*
 * Assembles the scene in a single run: a temporary builder sets collision rules and engine
 * systems, then runs passes whose returned parts are handed on to later passes. The order is a
 * dependency chain: the sea needs the world's template parent, the atmosphere needs the interface,
 * and the final wiring needs the managers. The helpers at the end create the objects, with Label
 * and MakeButton built on top of Element.
 */
#include "content/GameSceneBuilder.h"

#include "content/Layers.h"
#include "content/ScreenAnchor.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraRig.h"
#include "engine/render/DrawSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/scene/SceneWiring.h"

namespace deepcast {

void BuildGameScene(Scene& scene, const ContentTables& tables) { GameSceneBuilder(scene, tables).Build(); }

void GameSceneBuilder::Build() {
  Engine& engine = scene_.engine();
  PhysicsWorld& physics = engine.System<PhysicsWorld>();
  // Fish pass through each other and through the scenery; only the hook and the sea feel them.
  physics.IgnoreLayerCollision(Layers::kFish, Layers::kFish);
  physics.IgnoreLayerCollision(Layers::kFish, Layers::kObstacles);
  engine.System<UISystem>();
  engine.System<ScreenAnchorSystem>();
  engine.System<CameraRig>().blendTime = 0.8f;
  engine.System<DrawSystem>().skyGradient = true;

  const WorldParts world = BuildWorld();
  const SeaParts sea = BuildSea(world);
  const InterfaceParts ui = BuildInterface(world);
  BuildAtmosphere(world, ui);
  const ManagerParts managers = MakeManagers(scene_);
  WireRound(world, ui);
  // The normal mask has every bit set; the picture mask clears the effects layer, so objects on
  // it, such as MaxDepthLine, are left out.
  WireProgress(managers, world, sea, ui, {.normal = ~0, .picture = ~Layers::Mask(Layers::kEffects)});
  Tune(world, ui, managers);
  WireAudio(world, ui, managers);
  BuildLineEndMarker(world, ui, managers);
  BuildCollection(world, sea, ui, managers);
  // Fish come last: they join the pools' list when they wake, so the pools must be up first.
  BuildPopulation(sea);
  BuildScenery(world);
}

SceneObject* GameSceneBuilder::Make(const std::string& name, const Vector3& at, Transform* parent, int layer) {
  SceneObject* o = scene_.CreateObject(name, parent);
  // This sets a world position even under a parent. Callers that want an offset from the parent,
  // like the mouths, call SetLocalPosition afterwards.
  o->transform().SetPosition(at);
  o->SetLayer(layer);
  return o;
}

RectTransform* GameSceneBuilder::Element(const std::string& name, Transform& parent, Vector2 size, Vector2 anchor,
                                         Vector2 offset) {
  SceneObject* o = scene_.CreateObject(name, &parent);
  o->SetLayer(Layers::kInterface);
  auto* rt = o->AddComponent<RectTransform>();
  // Both anchors are the same point, so the element does not stretch with its parent and sizeDelta
  // is its whole size.
  rt->anchorMin = anchor;
  rt->anchorMax = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(offset);
  return rt;
}

Text* GameSceneBuilder::Label(const std::string& name, Transform& parent, const std::string& text, int fontSize,
                              Vector2 size, Vector2 anchor, Vector2 offset) {
  auto* label = Element(name, parent, size, anchor, offset)->sceneObject().AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  // Labels stay out of hit tests, so a caption covering a whole button leaves the tap to the
  // button's image.
  label->raycastTarget = false;
  return label;
}

Button* GameSceneBuilder::MakeButton(const std::string& name, Transform& parent, const std::string& caption,
                                     Vector2 size, Vector2 anchor, Vector2 offset, const Color& color) {
  RectTransform* rt = Element(name, parent, size, anchor, offset);
  rt->sceneObject().AddComponent<Image>()->color = color;
  auto* button = rt->sceneObject().AddComponent<Button>();
  if (!caption.empty()) Label(name + "Caption", rt->transform(), caption, 52, size);
  return button;
}

}  // namespace deepcast
