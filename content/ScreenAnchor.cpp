#include "content/ScreenAnchor.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Renderer.h"

namespace deepcast {
namespace {

// True when `seen` names the very materials of `now`, in order.
bool SameMaterials(const std::vector<std::weak_ptr<Material>>& seen, const std::vector<std::shared_ptr<Material>>& now) {
  if (seen.size() != now.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (seen[i].owner_before(now[i]) || now[i].owner_before(seen[i])) return false;
  }
  return true;
}

// Gives a renderer its own unlit copies of its materials, once.
void MakeUnlit(Renderer& renderer) {
  for (auto& material : renderer.materials) {
    if (!material || material->floats().contains(DrawSystem::kUnlitProperty)) continue;
    auto own = material->Clone();
    own->SetFloat(DrawSystem::kUnlitProperty, 1.0f);
    material = own;
  }
}

}  // namespace

template <class T>
bool ScreenAnchor::Found<T>::Kept(const SceneObject& object) const {
  return hierarchy == Transform::hierarchyVersion() && components == object.scene().engine().componentsVersion();
}

template <class T>
const std::vector<T*>& ScreenAnchor::Found<T>::Under(const SceneObject& object) {
  if (!Kept(object)) {
    items = object.GetComponentsInChildren<T>(true);
    hierarchy = Transform::hierarchyVersion();
    components = object.scene().engine().componentsVersion();
  }
  return items;
}

template <class T>
bool ScreenAnchor::Found<T>::Holds(const SceneObject& object) const {
  return !Kept(object) || items == object.GetComponentsInChildren<T>(true);
}

std::string ScreenAnchor::StaleFound() const {
  if (!renderers_.Holds(sceneObject())) return name() + ": the kept renderers under a screen anchor";
  if (!bodies_.Holds(sceneObject())) return name() + ": the kept bodies under a screen anchor";
  if (!colliders_.Holds(sceneObject())) return name() + ": the kept colliders under a screen anchor";
  // A renderer whose materials are the ones last made unlit still draws them unlit.
  for (size_t i = 0; i < renderers_.items.size() && i < unlitMaterials_.size(); ++i) {
    if (!renderers_.Kept(sceneObject()) || !SameMaterials(unlitMaterials_[i], renderers_.items[i]->materials)) continue;
    for (const auto& material : renderers_.items[i]->materials) {
      if (material && !material->floats().contains(DrawSystem::kUnlitProperty))
        return name() + ": a material a screen anchor kept as unlit";
    }
  }
  return {};
}

std::string ScreenAnchorSystem::StaleCache() const {
  for (const Ref<ScreenAnchor>& a : anchors_) {
    if (!a) continue;
    if (std::string fault = a->StaleFound(); !fault.empty()) return fault;
  }
  return {};
}

void ScreenAnchor::Awake() { engine().System<ScreenAnchorSystem>().Add(*this); }

void ScreenAnchor::Follow() {
  const bool shown = slot && slot->sceneObject().activeInHierarchy();
  Camera* camera = shown ? Camera::main() : nullptr;
  if (camera) {
    const Vector2 centre = slot->ScreenRect().center();
    transform().SetPositionAndRotation(camera->ScreenToWorldPoint(Vector3(centre.x, centre.y, distance)),
                                       camera->transform().rotation());
  }
  const std::vector<Renderer*>& renderers = renderers_.Under(sceneObject());
  if (unlitMaterials_.size() != renderers.size()) unlitMaterials_.assign(renderers.size(), {});
  for (size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    if (!SameMaterials(unlitMaterials_[i], r->materials)) {
      MakeUnlit(*r);
      unlitMaterials_[i].assign(r->materials.begin(), r->materials.end());
    }
    if (r->enabled() != shown) r->SetEnabled(shown);
  }
  for (Rigidbody* body : bodies_.Under(sceneObject())) {
    if (!body->isKinematic()) body->SetIsKinematic(true);
  }
  for (Collider* c : colliders_.Under(sceneObject())) {
    if (c->enabled()) c->SetEnabled(false);
  }
}

void ScreenAnchorSystem::OnLateUpdate() {
  std::erase_if(anchors_, [](const Ref<ScreenAnchor>& a) { return !a; });
  for (const Ref<ScreenAnchor>& a : anchors_) {
    if (a->isActiveAndEnabled()) a->Follow();
  }
}

}  // namespace deepcast
