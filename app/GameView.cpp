#include "app/GameView.h"

#include <string>
#include <unordered_map>

#include "content/GameContent.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "game/sea/Fish.h"
#include "game/sea/FishPool.h"

namespace deepcast::GameView {
namespace {

bool OnInterface(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->ParentObject()) {
    if (o->GetComponent<Canvas>()) return true;
  }
  return false;
}

}  // namespace

SceneObject* Find(std::string_view name) {
  // Looking an object up walks every canvas; the bot asks many times a frame, so the answers are
  // kept, as weak handles that read empty once the scene that held them is gone.
  static std::unordered_map<std::string, Ref<SceneObject>> found;
  std::string key(name);
  if (auto it = found.find(key); it != found.end() && it->second) return it->second.get();
  SceneObject* o = FindNamedInterfaceObject(name);
  if (o) found[key] = o;
  return o;
}

bool IsShown(std::string_view name) {
  const SceneObject* o = Find(name);
  return o && o->activeInHierarchy();
}

std::optional<Vector2> CanvasCentre(std::string_view name) {
  const SceneObject* o = Find(name);
  if (!o) return std::nullopt;
  return UISystem::CanvasCentreOf(*o);
}

Vector2 ToScreen(Vector2 canvasPoint) { return UISystem::CanvasToScreenPoint(canvasPoint); }

std::vector<Fish*> SeaFish() {
  std::vector<Fish*> out;
  if (!FishPool::instance) return out;
  for (const Ref<Fish>& ref : FishPool::instance->generatedFishList) {
    Fish* fish = ref.get();
    if (!fish || !fish->isActiveAndEnabled() || OnInterface(fish->sceneObject())) continue;
    out.push_back(fish);
  }
  return out;
}

}  // namespace deepcast::GameView
